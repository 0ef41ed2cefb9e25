#include "batch_stop.h"

#include "platform/temporary_cleanup.h"
#include "repair_report.h"

namespace tolvex::cli {
namespace {

// The batch the last words are for. Its lock is held while they run, so that the batch cannot
// end under them; once they have run, the program ends by the signal.
std::mutex armedLock;
BatchStop* armed = nullptr;

}  // namespace

BatchStop::BatchStop(RepairReport* report) : report_(report) {
    if (report_ != nullptr) {
        {
            std::lock_guard lock(armedLock);
            armed = this;
        }
        platform::OnTermination(&BatchStop::LastWords);
    }
}

// Last words that have begun end the program; a signal that comes from now on ends it at once.
BatchStop::~BatchStop() {
    if (report_ == nullptr) {
        return;
    }
    {
        std::lock_guard lock(armedLock);
        armed = nullptr;
    }
    platform::OnTermination(nullptr);
    platform::AwaitTermination();
}

void BatchStop::LastWords(int) {
    std::lock_guard lock(armedLock);
    BatchStop* stop = armed;
    if (stop == nullptr) {
        return;
    }
    stop->stopping_.store(true);
    // Kept for good: nothing is put in place from now on.
    stop->placing_.lock();
    stop->report_->CloseEarly();
}

}  // namespace tolvex::cli
