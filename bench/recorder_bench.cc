// Desktop recorder benchmark: ten minutes of 44,100 Hz stereo PCM relayed through
// CapturePipeline from a stub capture program to a stub encoder that discards it, against
// the floor of the same bytes going from the one program to the other through a pipe that
// this process does not read, in turn in one run. Prints the medians, their ratio and the
// main loop's processor time per minute of audio. Arguments: --repetitions N (default 5).
// Needs no display.
#include <gio/gio.h>
#include <gio/gunixinputstream.h>
#include <sys/resource.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <async/run_sync.h>

#include "features/recorder/capture_pipeline.h"
#include "paired_runs.h"

namespace {

constexpr long long kBytes = 10LL * 60 * 44100 * 2 * 2;

double processorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void writeStub(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\nPATH=/usr/bin:/bin\n" << body << "\n";
  chmod(path.c_str(), 0755);
}

void floorRun(const std::string& dir) {
  const std::string capture = dir + "/parecord";
  const std::string encoder = dir + "/ffmpeg";
  GError* error = nullptr;
  const gchar* captureArgv[] = {capture.c_str(), nullptr};
  GSubprocess* source = g_subprocess_newv(captureArgv, G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error);
  if (!source) std::abort();
  const int fd = g_unix_input_stream_get_fd(G_UNIX_INPUT_STREAM(g_subprocess_get_stdout_pipe(source)));
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
  g_subprocess_launcher_take_stdin_fd(launcher, dup(fd));
  const gchar* encoderArgv[] = {encoder.c_str(), "/dev/null", nullptr};
  GSubprocess* sink = g_subprocess_launcher_spawnv(launcher, encoderArgv, &error);
  if (!sink) std::abort();
  g_input_stream_close(g_subprocess_get_stdout_pipe(source), nullptr, nullptr);
  g_subprocess_wait(sink, nullptr, nullptr);
  g_subprocess_wait(source, nullptr, nullptr);
  g_object_unref(sink);
  g_object_unref(source);
  g_object_unref(launcher);
}

}  // namespace

int main(int argc, char** argv) {
  int repetitions = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--repetitions") == 0) repetitions = std::max(1, std::atoi(argv[i + 1]));

  gchar* made = g_dir_make_tmp("recorder-bench-XXXXXX", nullptr);
  const std::string dir = made;
  g_free(made);
  writeStub(dir + "/parecord", "exec head -c " + std::to_string(kBytes) + " /dev/zero");
  writeStub(dir + "/ffmpeg", "exec cat > /dev/null");
  g_setenv("PATH", dir.c_str(), TRUE);

  double loopSeconds = 0;
  int subjectRuns = 0;
  const auto times = bench::runPaired(
      repetitions, [] {}, [&] { floorRun(dir); },
      [&] {
        auto pipeline = recorder::CapturePipeline::create();
        const double before = processorSeconds();
        fw::runSync(pipeline->startFile(fw::RecordConfig{}, "/dev/null"));
        fw::runLoopUntil([&] { return pipeline->bytesRelayed() == static_cast<std::size_t>(kBytes); },
                         std::chrono::minutes(5));
        fw::runSync(pipeline->stop(), std::chrono::minutes(1));
        loopSeconds += processorSeconds() - before;
        ++subjectRuns;
        if (pipeline->bytesRelayed() != static_cast<std::size_t>(kBytes)) std::abort();
      });
  bench::printFigure("relaying ten minutes of PCM", "CapturePipeline", "pipe between the programs", times, 0);
  std::printf("main loop processor time: %.1f ms per minute of audio\n", 1000 * loopSeconds / subjectRuns / 10);
  std::remove((dir + "/parecord").c_str());
  std::remove((dir + "/ffmpeg").c_str());
  g_rmdir(dir.c_str());
  return 0;
}
