// devsim: runs a plug-in headless, frame by frame, with scripted input.
//
// The supervisor (this process) checks the options and files, configures the device, and
// forks a child that loads and drives the plug-in. It echoes the child's output, collects the
// pool's leak report from it, watches for a stop or a hang and writes run.json.
#include "Device.h"
#include "Options.h"
#include "Runner.h"
#include "Script.h"

#include "HostControl.h"
#include "KRT/Value.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace devsim;

// Gives the exit code for input that cannot be used, so that a check in main can print its message
// and leave in one statement. Code 1 is kept for a failed preparation step or a run that was not
// clean.
int BadInput(const std::string& message)
{
    fprintf(stderr, "devsim: %s\n", message.c_str());
    return 2;
}

// Binary mode hands the bytes on unchanged. An empty file gives true and an empty text: the result
// looks at the input stream, not at the string stream, which marks itself failed when nothing was
// inserted.
bool ReadFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Makes each leading part of the path in turn: "out/a" gives "out", then "out/a". Starting at 1
// keeps the leading slash of an absolute path from giving an empty part. An empty path makes
// nothing and fails at the final stat.
bool MakeDirs(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
        }
    }
    // EEXIST is accepted above for a plain file too, so this decides whether the path really ended
    // up as a folder.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "build/libmaze.so" gives "maze". Without a slash find_last_of returns npos, and npos + 1 wraps
// to 0, which keeps the whole name. The size checks keep a bare ".so" or "lib" from becoming
// empty.
std::string PluginStem(const std::string& path)
{
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) name.erase(name.size() - 3);
    if (name.compare(0, 3, "lib") == 0 && name.size() > 3) name.erase(0, 3);
    return name;
}

std::string SignalName(int sig)
{
    switch (sig) {
    case SIGABRT: return "SIGABRT";
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGKILL: return "SIGKILL";
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGTRAP: return "SIGTRAP";
    case SIGPIPE: return "SIGPIPE";
    default: return "SIG" + std::to_string(sig);
    }
}

// Both texts are kept as printed and go unchanged into the "leaks" list of run.json.
struct Leak {
    std::string address;
    std::string place;
};

// Collects the pool's leak lines ("MemPoolDestroy %p allocated at %s") from one stream.
class LineScanner {
public:
    // Keeps a reference, so the vector must outlive the scanner. The scanners for the two streams
    // share one vector but hold separate partial lines, since their output arrives interleaved.
    explicit LineScanner(std::vector<Leak>& leaks) : mLeaks(leaks) {}
    // A read can end in the middle of a line, so the unfinished part stays in mLine for the next
    // call.
    void Feed(const char* data, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            if (data[i] == '\n') {
                Line();
                mLine.clear();
            } else if (mLine.size() < 65536) {
                // Bytes past 65536 in one line are dropped until the next newline, so output
                // without line ends cannot grow the memory without bound.
                mLine += data[i];
            }
        }
    }
    // Handles a last line without a newline, as left by a child that stopped while printing.
    void End()
    {
        if (!mLine.empty()) Line();
        mLine.clear();
    }

private:
    // "MemPoolDestroy 0x1f40 allocated at Maze.cpp:12" gives address "0x1f40" and place
    // "Maze.cpp:12". The head may stand anywhere in the line, so other text printed before it does
    // not hide the leak.
    void Line()
    {
        static const std::string head = "MemPoolDestroy ";
        static const std::string mid = " allocated at ";
        size_t start = mLine.find(head);
        if (start == std::string::npos) return;
        size_t at = mLine.find(mid, start + head.size());
        if (at == std::string::npos) return;
        Leak leak;
        leak.address = mLine.substr(start + head.size(), at - start - head.size());
        leak.place = mLine.substr(at + mid.size());
        if (!leak.place.empty() && leak.place.back() == '\r') leak.place.pop_back();
        mLeaks.push_back(leak);
    }
    std::vector<Leak>& mLeaks;
    std::string mLine;
};

// write may take fewer bytes than asked, so the loop goes on from where it stopped.
void WriteAll(int fd, const char* data, size_t n)
{
    while (n > 0) {
        ssize_t w = write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;   // our own output is gone; keep supervising
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
}

// status is the raw value from waitpid, to be read with the WIF macros. When timedOut is set it
// normally shows our own SIGKILL, so timedOut has to be looked at first.
struct ChildEnd {
    int status = 0;
    bool timedOut = false;
};

// Echoes the child's output until it ends; kills it when the wall-clock budget runs out.
// Output still held open by anything the child left behind is not waited for.
ChildEnd Supervise(pid_t pid, int outFd, int errFd, int timeoutSeconds, std::vector<Leak>& leaks)
{
    using Clock = std::chrono::steady_clock;
    ChildEnd end;
    // The steady clock keeps the budget right when the system time is changed during a run.
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    LineScanner scanOut(leaks), scanErr(leaks);
    struct pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    LineScanner* scanners[2] = {&scanOut, &scanErr};
    const int echo[2] = {STDOUT_FILENO, STDERR_FILENO};
    int open = 2;
    bool reaped = false;
    Clock::time_point reapedAt;
    while (open > 0) {
        if (!reaped) {
            pid_t w = waitpid(pid, &end.status, WNOHANG);
            // An error other than EINTR means there is no child left to wait for, so it counts as
            // ended too.
            if (w == pid || (w < 0 && errno != EINTR)) {
                reaped = true;
                reapedAt = Clock::now();
            } else if (Clock::now() >= deadline) {
                kill(pid, SIGKILL);
                end.timedOut = true;
                // After the kill a blocking wait is short, and it collects the status so that no
                // zombie stays behind.
                while (waitpid(pid, &end.status, 0) < 0 && errno == EINTR) {}
                reaped = true;
                reapedAt = Clock::now();
            }
        }
        // Once the child is gone, take what is left in the pipes for a moment at most.
        if (reaped && Clock::now() - reapedAt > std::chrono::seconds(1)) break;
        // Data wakes poll at once; the timeout limits how late a child's end or the deadline is
        // noticed when the plug-in is silent.
        int r = poll(fds, 2, reaped ? 100 : 50);
        if (r < 0 && errno != EINTR) break;
        if (r <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // poll skips entries with a negative descriptor, which is how a closed pipe leaves the
            // set. A hang-up must also lead to read, because its 0 result is what closes the pipe.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[65536];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }
            WriteAll(echo[i], buf, static_cast<size_t>(n));
            scanners[i]->Feed(buf, static_cast<size_t>(n));
        }
    }
    // The loop can end with pipes still open, for example when a process started by the plug-in
    // holds them, so both scanners are finished and the remaining descriptors closed here.
    for (int i = 0; i < 2; ++i) {
        scanners[i]->End();
        if (fds[i].fd >= 0) close(fds[i].fd);
    }
    if (!reaped) {
        // Both pipes closed before the child ended: wait for it within the budget.
        for (;;) {
            pid_t w = waitpid(pid, &end.status, WNOHANG);
            if (w == pid || (w < 0 && errno != EINTR)) break;
            if (Clock::now() >= deadline) {
                kill(pid, SIGKILL);
                end.timedOut = true;
                while (waitpid(pid, &end.status, 0) < 0 && errno == EINTR) {}
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return end;
}

// The scratch copy of the device a run works on; removed when devsim ends.
struct ScratchDevice {
    std::string dir;             // ends in "/", "" for none
    // Runs on every return from main after the object is made. dir is set before CopyDevice is
    // called, so a copy that failed halfway is removed as well.
    ~ScratchDevice() { RemoveTree(dir); }
};

// A path with its links resolved, ending in "/"; "" when it is not a folder.
std::string RealFolder(const std::string& path)
{
    // The closing slash lets callers test for containment by prefix: "/d/dev/" is not a prefix of
    // "/d/device/", while "/d/dev" would be.
    char buf[PATH_MAX];
    struct stat st;
    if (!realpath(path.c_str(), buf) || stat(buf, &st) != 0 || !S_ISDIR(st.st_mode)) return "";
    std::string dir = buf;
    return dir.back() == '/' ? dir : dir + "/";
}

// Standard output and standard error lead to the same place (a terminal, one pipe).
bool SameOutput()
{
    // Device and inode number together identify an open file. If either stream cannot be examined
    // they count as different, and the summary is printed to both.
    struct stat out, err;
    return fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 &&
           out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

// Reads the position last recorded in the shared block, which is still there after the child was
// killed.
KRT::Value Where(const Progress& p)
{
    KRT::Value v(KRT::objectValue);
    v["frame"] = p.frame;
    v["during"] = PhaseName(static_cast<Phase>(p.phase));
    return v;
}

} // namespace

// Returns 0 for a clean run, 1 for a run with a problem or a failed preparation step, and 2 for
// unusable options or input. Input is checked before the output folder is touched, and the fork
// comes last.
int main(int argc, char** argv)
{
    // With SIGPIPE ignored, writing to a reader that has gone fails with an error instead of
    // ending the supervisor; WriteAll relies on this.
    signal(SIGPIPE, SIG_IGN);
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, o, &error)) {
        fprintf(stderr, "devsim: %s\n%s", error.c_str(), Usage());
        return 2;
    }
    if (o.help) {
        fputs(Usage(), stdout);
        return 0;
    }

    RunPlan plan;
    if (!IsRegularFile(o.app)) return BadInput("--app " + o.app + ": no such plug-in file");
    // Keeps the path as the user gave it for run.json, before "./" may be put in front.
    const std::string pluginArg = o.app;
    if (o.app.find('/') == std::string::npos) o.app = "./" + o.app;   // dlopen: a file, not a search
    if (!o.params.empty()) {
        std::string text, why;
        if (!ReadFile(o.params, text)) return BadInput("--params " + o.params + ": cannot be read");
        if (!KRT::Value::parse(text, plan.params, &why))
            return BadInput("--params " + o.params + ": " + why);
        if (!plan.params.isObject())
            fprintf(stderr, "devsim: warning: --params %s: not a JSON object (a plug-in reads its "
                            "parameters from an object)\n", o.params.c_str());
        plan.hasParams = true;
    }
    if (o.hasTutorial && !ParseTutorial(o.tutorial, plan.tutorial, &error)) return BadInput(error);
    if (!o.script.empty()) {
        std::string text;
        if (!ReadFile(o.script, text)) return BadInput("--script " + o.script + ": cannot be read");
        // The message already begins with the script name and line, so it is printed without the
        // "devsim:" prefix.
        if (!ParseScript(text, o.script, o.orientation, plan.commands, &error)) {
            fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    // An explicit count wins. Otherwise the commands are sorted, so the last one has the highest
    // frame: a last command at frame 240 gives 300 frames, an empty script 60, and no script 600.
    if (o.frames >= 0)
        plan.frames = o.frames;
    else if (!o.script.empty())
        plan.frames = (plan.commands.empty() ? 0 : plan.commands.back().frame) + 60;
    else
        plan.frames = 600;

    host::DeviceOptions device;
    device.deviceDir = o.device;
    device.appStem = PluginStem(o.app);
    device.locale = o.locale;
    device.player = o.player;
    device.platformType = o.platformType;
    device.orientation = o.orientation;
    device.accelerometer = o.accelerometer;
    if (!host::ConfigureDevice(device, &error)) return BadInput("--device: " + error);
    const std::string sourceDir = host::Device().deviceDir;
    KRT::Value settings;
    std::string settingsText;
    // Without a readable device.json settings has no members, so the plug-in counts as not listed
    // and its title folder is not required.
    if (ReadFile(sourceDir + "device.json", settingsText)) KRT::Value::parse(settingsText, settings);
    for (const std::string& key : UnknownDeviceKeys(settings))
        fprintf(stderr, "devsim: warning: %sdevice.json: unknown key \"%s\" (ignored)\n",
                sourceDir.c_str(), key.c_str());

    // An installed title (one listed in device.json) needs its folder: the plug-in reads its
    // resources from there.
    const bool listed = settings.isObject() && settings["titles"].isObject() &&
                        settings["titles"].isMember(device.appStem);
    std::string titleDir = host::Device().titlePath;
    if (listed) {
        std::string real = RealFolder(titleDir);
        if (real.empty())
            return BadInput("--device " + sourceDir + ": the title folder " + titleDir + " of " +
                            device.appStem + " (device.json \"titles\") does not exist");
        titleDir = real;
    }

    // Unless told otherwise the run works on a scratch copy, so that the device folder given
    // (the bundled sample by default) stays as it is.
    if (!MakeDirs(o.out)) return BadInput("--out " + o.out + ": cannot create the folder");
    plan.outDir = o.out + (o.out.back() == '/' ? "" : "/");
    ScratchDevice scratch;
    if (!o.inPlace) {
        // In the output folder, so that the paths the plug-in sees (and the recorders log) are
        // the same from run to run; elsewhere when the output folder lies in the device itself.
        const std::string realOut = RealFolder(plan.outDir), realDevice = RealFolder(sourceDir);
        // With device "/d/sample/" and output "/d/sample/out/" the prefix matches, and a scratch
        // folder there would lie inside the tree being copied. Links are resolved first so that
        // two spellings of one folder compare equal.
        if (realOut.compare(0, realDevice.size(), realDevice) != 0) {
            scratch.dir = plan.outDir + ".devsim-device/";
            // A devsim that was killed could not clean up, so a copy left by an earlier run is
            // cleared first.
            RemoveTree(scratch.dir);
        } else {
            const char* tmp = getenv("TMPDIR");
            std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/devsim-device-XXXXXX";
            // mkdtemp replaces the X characters in place, so it needs a writable buffer with a
            // closing zero.
            std::vector<char> buf(tmpl.begin(), tmpl.end());
            buf.push_back(0);
            if (!mkdtemp(buf.data())) {
                fprintf(stderr, "devsim: cannot make a scratch device folder %s: %s\n",
                        tmpl.c_str(), strerror(errno));
                return 1;
            }
            scratch.dir = std::string(buf.data()) + "/";
        }
        if (!CopyDevice(sourceDir, scratch.dir, &error)) {
            fprintf(stderr, "devsim: cannot copy the device folder: %s\n", error.c_str());
            return 1;
        }
        // The device is configured a second time so that the paths the host hands out lead into
        // the copy. sourceDir keeps naming the original.
        device.deviceDir = scratch.dir;
        if (listed) device.titlePath = MapInto(titleDir, RealFolder(sourceDir), scratch.dir);
        if (!host::ConfigureDevice(device, &error)) return BadInput("--device: " + error);
    }

    // As on the device, an installed title has its data folder for the current player.
    const host::DeviceOptions& configured = host::Device();
    // Taken from the configuration now in effect, so the folder is made in the scratch copy unless
    // the run works in place. Player 1 gives "Data/Player1/" followed by the package id.
    if (listed && configured.player >= 0 && !configured.packageId.empty()) {
        std::string titleData = configured.deviceDir + "Data/Player" +
                                std::to_string(configured.player) + "/" + configured.packageId;
        if (!MakeDirs(titleData))
            fprintf(stderr, "devsim: cannot create the title's data folder %s\n", titleData.c_str());
    }

    ClearOutputs(plan.outDir);
    plan.options = o;

    // One block holds Progress followed by one record for each command, record i belonging to
    // command i. MAP_SHARED lets the supervisor read what the child wrote even after a kill;
    // ordinary memory would be separate after the fork.
    const size_t sharedSize = sizeof(Progress) + plan.commands.size() * sizeof(CommandRecord);
    void* shared = mmap(nullptr, sharedSize, PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        fprintf(stderr, "devsim: cannot map the progress block: %s\n", strerror(errno));
        return 1;
    }
    Progress* progress = static_cast<Progress*>(shared);
    memset(shared, 0, sharedSize);
    plan.records = reinterpret_cast<CommandRecord*>(static_cast<char*>(shared) + sizeof(Progress));
    // Frame 0 and cause 0 are real values, so -1 stands for none and becomes null in run.json.
    progress->popFrame = -1;
    progress->exitCause = -1;
    progress->inactivity = 1;

    int outPipe[2], errPipe[2];
    // The close-on-exec flag keeps the pipes out of programs started with exec. The copies made by
    // dup2 do not carry it, so the child's standard streams stay usable.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        fprintf(stderr, "devsim: cannot make pipes: %s\n", strerror(errno));
        return 1;
    }
    // Text still buffered at the fork would exist in both processes and could be printed twice.
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) {
        fprintf(stderr, "devsim: cannot fork: %s\n", strerror(errno));
        return 1;
    }
    if (pid == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(outPipe[0]);
        close(outPipe[1]);
        close(errPipe[0]);
        close(errPipe[1]);
        // Unbuffered, so that nothing printed before a stop is lost.
        setvbuf(stdout, nullptr, _IONBF, 0);
        // The code after this block belongs to the supervisor, so the child has to end inside
        // RunChild.
        RunChild(plan, progress);
    }
    // While the supervisor held write ends of its own, the pipes would not report their end, and
    // Supervise would wait out its extra second after each run.
    close(outPipe[1]);
    close(errPipe[1]);

    std::vector<Leak> leaks;
    ChildEnd end = Supervise(pid, outPipe[0], errPipe[0], o.timeoutSeconds, leaks);
    const Progress& p = *progress;

    // A setup failure counts as bad input and leaves no run.json. After a timeout the flag is not
    // consulted, so the hang is reported instead.
    if (!end.timedOut && p.setupFailed) return 2;

    KRT::Value run(KRT::objectValue);
    run["plugin"] = pluginArg;
    run["frames"] = p.framesRun;
    run["popFrame"] = p.popFrame >= 0 ? KRT::Value(p.popFrame) : KRT::Value();
    const char* closedBy = ClosedByName(static_cast<ClosedBy>(p.closedBy));
    run["closedBy"] = closedBy ? KRT::Value(closedBy) : KRT::Value();
    run["exitCause"] = p.exitCause >= 0 ? KRT::Value(p.exitCause) : KRT::Value();
    if (p.hasPool) {
        KRT::Value pool(KRT::objectValue);
        pool["limit"] = static_cast<long long>(p.poolLimit);
        pool["peak"] = static_cast<long long>(p.poolPeak);
        pool["refused"] = static_cast<long long>(p.poolRefused);
        run["pool"] = pool;
    } else {
        run["pool"] = KRT::Value();
    }
    KRT::Value leakList(KRT::arrayValue);
    for (const Leak& l : leaks) {
        KRT::Value v(KRT::objectValue);
        v["address"] = l.address;
        v["place"] = l.place;
        leakList.append(v);
    }
    run["leaks"] = leakList;
    run["inactivity"] = p.inactivity != 0;
    run["stopped"] = KRT::Value();
    run["exception"] = KRT::Value();

    std::string result = "ok";
    // The order matters: a timed-out child was also ended by a signal and would otherwise read as
    // "stopped". An exception is reported just for a child that reached its regular end.
    if (end.timedOut) {
        result = "timeout";
        KRT::Value s = Where(p);
        s["signal"] = "SIGKILL";
        run["stopped"] = s;
    } else if (WIFSIGNALED(end.status)) {
        result = "stopped";
        KRT::Value s = Where(p);
        s["signal"] = SignalName(WTERMSIG(end.status));
        run["stopped"] = s;
    } else if (!p.finished) {
        // The plug-in ended the process itself.
        result = "stopped";
        KRT::Value s = Where(p);
        s["signal"] = KRT::Value();
        // A plug-in that calls exit(3) gives a null signal and exitCode 3.
        s["exitCode"] = WIFEXITED(end.status) ? WEXITSTATUS(end.status) : -1;
        run["stopped"] = s;
    } else if (p.exception) {
        result = "exception";
        KRT::Value e(KRT::objectValue);
        e["message"] = std::string(p.exceptionMessage);
        e["frame"] = p.exceptionFrame;
        e["during"] = PhaseName(static_cast<Phase>(p.exceptionPhase));
        run["exception"] = e;
    }
    run["result"] = result;
    run["clockMs"] = static_cast<long long>(p.clockMs);
    KRT::Value ran(KRT::arrayValue), notRun(KRT::arrayValue);
    int shotsMissing = 0;
    for (size_t i = 0; i < plan.commands.size(); ++i) {
        const Command& c = plan.commands[i];
        KRT::Value v(KRT::objectValue);
        v["line"] = c.line;
        v["command"] = c.text;
        // Commands that ran get their frame and clock time; the others keep just line and text,
        // because they have no time to report.
        if (plan.records[i].ran) {
            v["frame"] = c.frame;
            v["clockMs"] = static_cast<long long>(plan.records[i].clockMs);
            ran.append(v);
        } else {
            notRun.append(v);
            if (c.kind == CommandKind::Shot) ++shotsMissing;
        }
    }
    run["commands"] = ran;
    run["notRun"] = notRun;

    std::ofstream out(plan.outDir + "run.json", std::ios::binary);
    out << run.toStyledString();
    // Closing writes out what is still buffered, so a full disk shows in the stream state tested
    // next.
    out.close();
    if (!out) fprintf(stderr, "devsim: cannot write %srun.json\n", plan.outDir.c_str());

    // Leaks or missing shots make the exit code 1 even when result is "ok". Other commands that
    // did not run are reported but do not count against the run.
    bool clean = result == "ok" && leaks.empty() && shotsMissing == 0;
    std::string summary = "devsim: " + result + ": " + std::to_string(p.framesRun) + " frames";
    if (closedBy) summary += std::string(", closed by ") + closedBy;
    if (!leaks.empty()) summary += ", " + std::to_string(leaks.size()) + " leaked blocks";
    if (!notRun.empty()) summary += ", " + std::to_string(notRun.size()) + " script commands not run";
    if (shotsMissing) summary += " (" + std::to_string(shotsMissing) + " shots not taken)";
    // Last, after everything the plug-in printed; once when both streams lead to one place.
    if (!SameOutput()) fprintf(stderr, "%s\n", summary.c_str());
    fflush(stderr);
    printf("%s\n", summary.c_str());
    return clean ? 0 : 1;
}
