#pragma once
// The main of benchmarks that drive real widgets: an application on the offscreen
// platform, then the benchmarks and their comparisons.

#include <QApplication>

#include "support/comparison.h"

namespace bench_support {

inline int RunWithWidgets(int argc, char** argv, const std::vector<Comparison>& comparisons,
                          const std::vector<Bound>& bounds = {}) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return RunAndCompare(argc, argv, comparisons, bounds);
}

}  // namespace bench_support
