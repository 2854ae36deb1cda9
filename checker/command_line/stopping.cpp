#include "stopping.hpp"

#include <signal.h>
#include <unistd.h>

#include <thread>

#include "process/running.hpp"
#include "temporary_folder.hpp"

namespace check {

void end_cleanly_on_signals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals] {
        int signal = 0;
        while (sigwait(&signals, &signal) != 0) {
        }
        // Runs first, so that none writes into a folder being removed.
        process::stop_every_run();
        TemporaryFolders::all().remove_all_now();
        // Sandboxed runs end with their servers, which die with this process.
        ::_exit(128 + signal);
    }).detach();
}

}  // namespace check
