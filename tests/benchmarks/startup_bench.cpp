// Starts two programs in turn under the running X server and measures, for
// each, the time from exec to the first top-level window being mapped and the
// process's peak resident memory. Prints medians and the ratio of the first
// program to the second.
//
//   startup_bench RUNS PROGRAM BASELINE
//
// Beside the wall time it takes the CPU time that the program's threads had
// run until then, which a busy machine disturbs far less.
//
// The baseline is started with the size of the window that the program
// showed in its first run, as WIDTHxHEIGHT, so that both draw and keep
// buffers of the same size whatever the program's size on this desktop.
#include <X11/Xlib.h>
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Sample {
  double start_ms;
  double cpu_ms;
  long peak_kib;
  int width;
  int height;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Time on a CPU of all the process's threads so far, from the scheduler's
// statistics (nanoseconds, first field of each thread's schedstat).
double CpuMilliseconds(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return 0;
  double total_ns = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
    double on_cpu_ns = 0;
    if (stat >> on_cpu_ns) total_ns += on_cpu_ns;
  }
  closedir(dir);
  return total_ns / 1e6;
}

// The mapped window, or none after the timeout.
Window WaitForMap(Display* display, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  const int fd = ConnectionNumber(display);
  while (std::chrono::steady_clock::now() < deadline) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect) return event.xmap.window;
    }
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    timeval tv{0, 2000};
    select(fd + 1, &fds, nullptr, nullptr, &tv);
  }
  return None;
}

// `argument` is passed to the program when not empty.
bool RunOnce(Display* display, const char* program, const std::string& argument, Sample& sample) {
  XSync(display, True);  // drop events of earlier runs
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (argument.empty()) {
      execl(program, program, static_cast<char*>(nullptr));
    } else {
      execl(program, program, argument.c_str(), static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  const Window mapped = WaitForMap(display, 20000);
  const auto t1 = std::chrono::steady_clock::now();
  sample.cpu_ms = CpuMilliseconds(child);
  XWindowAttributes attributes{};
  if (mapped != None && XGetWindowAttributes(display, mapped, &attributes)) {
    sample.width = attributes.width;
    sample.height = attributes.height;
  }
  // Let the program settle into its idle state before reading its peak.
  usleep(500 * 1000);
  kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  sample.start_ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
  sample.peak_kib = usage.ru_maxrss;
  return mapped != None;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s RUNS PROGRAM BASELINE\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

  std::vector<double> start[2], cpu[2], peak[2];
  Sample shown[2]{};
  std::string baseline_size;
  for (int run = 0; run < runs; ++run) {
    for (int which = 0; which < 2; ++which) {
      Sample sample{};
      if (!RunOnce(display, argv[2 + which], which == 0 ? std::string() : baseline_size, sample)) {
        std::fprintf(stderr, "%s showed no window\n", argv[2 + which]);
        return 1;
      }
      if (which == 0 && baseline_size.empty()) {
        baseline_size = std::to_string(sample.width) + "x" + std::to_string(sample.height);
      }
      shown[which] = sample;
      start[which].push_back(sample.start_ms);
      cpu[which].push_back(sample.cpu_ms);
      peak[which].push_back(static_cast<double>(sample.peak_kib));
    }
  }
  const double s0 = Median(start[0]), s1 = Median(start[1]);
  const double m0 = Median(peak[0]), m1 = Median(peak[1]);
  std::printf("window:                %dx%d vs %dx%d\n", shown[0].width, shown[0].height, shown[1].width,
              shown[1].height);
  const double c0 = Median(cpu[0]), c1 = Median(cpu[1]);
  std::printf("start to window shown: %.1f ms vs %.1f ms (ratio %.2f)\n", s0, s1, s0 / s1);
  std::printf("CPU until then:        %.1f ms vs %.1f ms (ratio %.2f)\n", c0, c1, c0 / c1);
  std::printf("peak memory:           %.0f KiB vs %.0f KiB (ratio %.2f)\n", m0, m1, m0 / m1);
  XCloseDisplay(display);
  return 0;
}
