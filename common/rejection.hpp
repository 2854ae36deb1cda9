#pragma once

// How a program answers input outside its accepted range: the marker -1 as
// "-1\n", "-1" or "-1 \n", or an exit status alone with nothing written; one
// enum for the catalog's rows and the console that writes the marker.

namespace console {

enum class Rejection { none, line, bare, spaced, status_only };

}  // namespace console
