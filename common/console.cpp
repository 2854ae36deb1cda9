/*
 * Returns unread input, then reports the failed write.
 */
#include "console.hpp"

namespace console {

void output_failed(int error) {
    // Must come first: the next call never returns.
    in.give_back();
    failure::output_failed(error);
}

}  // namespace console
