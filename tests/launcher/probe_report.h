#pragma once

// The environment through which the launcher tests talk to the probe application library
// that stands in for libappcode.so in the probe bundle.

// The file that the probe writes its JSON report to (atomically), once, after the first frame.
inline constexpr const char* kProbeReportVariable = "TOLBRENN_PROBE_REPORT";
// When set to a number of milliseconds, the probe keeps its window open that long after
// reporting; otherwise it quits right after reporting.
inline constexpr const char* kProbeStayVariable = "TOLBRENN_PROBE_STAY_MS";
