/*
 * Profiles one thread by its CPU time: a timer on that thread's CPU clock sends it SIGPROF every
 * kSampleMs it runs. The handler matches the interrupted instruction address against executable
 * file mappings read once at Start, then adds to the counter for the current tag and kind. All
 * state is file-level globals, so one sampler works at a time, and libraries loaded after Start
 * count as driver code. SetTag switches the tag between stretches of work; Samples reads the
 * totals.
 */
#include "tests/app/show/MainThreadSampler.h"

#include <signal.h>
#include <ucontext.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// One executable mapping, half-open as [begin, end), with the kind its file was judged to be.
struct Range {
    uintptr_t begin = 0;
    uintptr_t end = 0;
    MainThreadSampler::Kind kind = MainThreadSampler::kRuntime;
};

// Filled before the timer starts, read only by the signal handler.
std::array<Range, 512> g_ranges;
// Only the first g_rangeCount entries hold data; ReadMappings rewrites them from zero.
size_t g_rangeCount = 0;
// [tag][kind]
std::atomic<uint64_t> g_counts[MainThreadSampler::kTags][3];
// Index into g_counts for the next sample; SetTag keeps it below kTags.
std::atomic<size_t> g_tag{0};
timer_t g_timer{};
bool g_running = false;

// Plain substring match anywhere in the path, so a directory name counts as well as a file name.
bool IsDriverLibrary(const char* path) {
    static constexpr const char* kParts[] = {
        "libGL",  "libEGL", "mesa",   "gallium",      "swrast",  "dri/",   "glapi",     "LLVM",
        "libdrm", "libxcb", "libX11", "libxshmfence", "libzstd", "libelf", "libsensors"};
    for (const char* part : kParts) {
        if (std::strstr(path, part) != nullptr) {
            return true;
        }
    }
    return false;
}

void ReadMappings() {
    g_rangeCount = 0;
    char self[1024] = {};
    // readlink does not terminate the string, so one byte is kept back for the zero.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        self[length] = 0;
    }
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr) {
        return;
    }
    char line[1024];
    // Reading stops once 512 ranges are stored; addresses in any later mapping fall through to
    // kDriver.
    while (std::fgets(line, sizeof line, maps) != nullptr && g_rangeCount < g_ranges.size()) {
        unsigned long begin = 0, end = 0;
        char perms[8] = {};
        int pathAt = 0;
        // %n stores where the path begins, after the skipped offset, device and inode fields;
        // mappings without x permission, and anonymous or bracketed ones that do not start with
        // '/', are skipped.
        if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &begin, &end, perms, &pathAt) < 3 ||
            perms[2] != 'x' || line[pathAt] != '/') {
            continue;
        }
        char* path = line + pathAt;
        path[std::strcspn(path, "\n")] = 0;
        // The driver check comes first, so a path matching a driver part is kDriver even if it is
        // the program itself.
        const MainThreadSampler::Kind kind = IsDriverLibrary(path) ? MainThreadSampler::kDriver
                                             : std::strcmp(path, self) == 0
                                                 ? MainThreadSampler::kOwn
                                                 : MainThreadSampler::kRuntime;
        g_ranges[g_rangeCount++] = {begin, end, kind};
    }
    std::fclose(maps);
}

// Code outside every file mapping was compiled at run time: the driver's.
MainThreadSampler::Kind KindOf(uintptr_t pc) {
    for (size_t i = 0; i < g_rangeCount; ++i) {
        if (pc >= g_ranges[i].begin && pc < g_ranges[i].end) {
            return g_ranges[i].kind;
        }
    }
    return MainThreadSampler::kDriver;
}

// Only the interrupted instruction is looked at: unwinding the stack from a
// signal handler can deadlock in the unwinder when the thread was inside
// malloc.
void OnSample(int, siginfo_t*, void* context) {
    // timer_getoverrun can change errno, and the interrupted code must find it as it left it.
    const int saved = errno;
    const auto* uc = static_cast<const ucontext_t*>(context);
    // REG_RIP holds the interrupted instruction address in the x86-64 machine context.
    const MainThreadSampler::Kind kind = KindOf(uintptr_t(uc->uc_mcontext.gregs[REG_RIP]));
    // CPU-time timers fire on the scheduler's tick: one signal may stand for
    // several periods.
    const int overrun = timer_getoverrun(g_timer);
    // An overrun of 2 means the signal stands for three periods, so 3 is added.
    g_counts[g_tag.load(std::memory_order_relaxed)][kind].fetch_add(
        uint64_t(1 + (overrun > 0 ? overrun : 0)), std::memory_order_relaxed);
    errno = saved;
}

} // namespace

MainThreadSampler::~MainThreadSampler() {
    Stop();
}

bool MainThreadSampler::Start() {
    if (g_running) {
        return false;
    }
    ReadMappings();
    for (auto& counts : g_counts) {
        for (auto& count : counts) {
            count = 0;
        }
    }
    g_tag = 0;

    // SA_RESTART resumes system calls the signal interrupts instead of failing them with EINTR.
    struct sigaction action {};
    action.sa_sigaction = &OnSample;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPROF, &action, nullptr);

    sigevent event{};
    // SIGEV_THREAD_ID sends the signal to this thread alone, the one whose CPU clock the timer
    // counts.
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGPROF;
    event._sigev_un._tid = pid_t(syscall(SYS_gettid));
    if (timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &g_timer) != 0) {
        return false;
    }
    itimerspec period{};
    // A kSampleMs of 1.0 gives 1,000,000 ns; the first expiry also comes after one period.
    period.it_interval.tv_nsec = long(kSampleMs * 1e6);
    period.it_value = period.it_interval;
    timer_settime(g_timer, 0, &period, nullptr);
    g_running = true;
    return true;
}

void MainThreadSampler::Stop() {
    if (!g_running) {
        return;
    }
    timer_delete(g_timer);
    g_running = false;
    // Ignoring SIGPROF once the timer is deleted drops any signal still pending instead of running
    // the handler.
    signal(SIGPROF, SIG_IGN);
}

void MainThreadSampler::SetTag(size_t tag) {
    // A tag of 20 is stored as 15.
    g_tag.store(tag < kTags ? tag : kTags - 1, std::memory_order_relaxed);
}

uint64_t MainThreadSampler::Samples(Kind kind, size_t tag) const {
    // The tag indexes the array unchecked, so callers must pass one below kTags.
    return g_counts[tag][kind].load();
}

uint64_t MainThreadSampler::Samples(Kind kind) const {
    uint64_t sum = 0;
    for (size_t tag = 0; tag < kTags; ++tag) {
        sum += Samples(kind, tag);
    }
    return sum;
}
