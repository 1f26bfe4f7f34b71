// Filling the lists at their largest: 32,767 entries, the most a record file holds.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ui/combo_box.h"
#include "ui/list_box.h"
#include "ui/shared_combo_list.h"

namespace {

constexpr int kMostRecords = 32767;

// The fixed seed gives every benchmark the same names. Each has two to five parts out of twenty,
// with capitals and accented letters in any position. About a quarter have two parts, some 8000
// names over only 400 combinations, so the sorted lists also meet many equal entries.
std::vector<std::string> Names(int count) {
  static const char* const kParts[] = {"al", "var", "ez", "Ñu", "ñez", "pé",  "rez", "go", "mez", "Za",
                                       "pa", "ta",  "li", "va", "Ló",  "pez", "dí",  "az", "be",  "ña"};
  std::mt19937 random(42);
  std::uniform_int_distribution<int> part(0, 19);
  std::uniform_int_distribution<int> length(2, 5);
  std::vector<std::string> names;
  names.reserve(count);
  for (int i = 0; i < count; ++i) {
    std::string name;
    for (int n = length(random); n > 0; --n) name += kParts[part(random)];
    names.push_back(name);
  }
  return names;
}

std::vector<controls::ComboEntry> Entries(const std::vector<std::string>& names) {
  std::vector<controls::ComboEntry> entries;
  // Each entry carries its index in the unsorted names, the same value that SortedComboOneByOne
  // passes, so both ways of filling add the same entries.
  for (size_t i = 0; i < names.size(); ++i) entries.push_back({names[i], static_cast<int32_t>(i)});
  return entries;
}

void SortedComboAllAtOnce(benchmark::State& state) {
  const std::vector<controls::ComboEntry> entries = Entries(Names(kMostRecords));
  ui::QtComboBox combo(ui::ComboStyle::kSorted);
  for (auto _ : state) {
    // Clearing the entries of the iteration before is part of the measured time; the first
    // iteration clears an empty combo. The entries themselves are built outside the loop.
    combo.Clear();
    combo.AddItems(entries);
  }
}
BENCHMARK(SortedComboAllAtOnce)->Unit(benchmark::kMillisecond);

void SortedComboOneByOne(benchmark::State& state) {
  const std::vector<std::string> names = Names(kMostRecords);
  ui::QtComboBox combo(ui::ComboStyle::kSorted);
  for (auto _ : state) {
    combo.Clear();
    for (size_t i = 0; i < names.size(); ++i) combo.AddItem(names[i], static_cast<int32_t>(i));
  }
}
BENCHMARK(SortedComboOneByOne)->Unit(benchmark::kMillisecond);

void SharedListForTenCombos(benchmark::State& state) {
  const std::vector<std::string> names = Names(kMostRecords);
  // The list is declared before the combos, so it is destroyed after them and they never show a
  // list that is gone.
  ui::QtSharedComboList list;
  std::vector<std::unique_ptr<ui::QtComboBox>> combos;
  for (int i = 0; i < 10; ++i) {
    combos.push_back(std::make_unique<ui::QtComboBox>(ui::ComboStyle::kSorted));
    combos.back()->ShowSharedList(list);
  }
  // One call serves all ten combos, against the ten separate fills of TenCombosFilledApart.
  for (auto _ : state) list.SetEntries(names);
}
BENCHMARK(SharedListForTenCombos)->Unit(benchmark::kMillisecond);

void TenCombosFilledApart(benchmark::State& state) {
  const std::vector<controls::ComboEntry> entries = Entries(Names(kMostRecords));
  std::vector<std::unique_ptr<ui::QtComboBox>> combos;
  for (int i = 0; i < 10; ++i) combos.push_back(std::make_unique<ui::QtComboBox>(ui::ComboStyle::kSorted));
  // An iteration adds 10 x 32767 = 327670 entries, so its time is for all ten combos together.
  for (auto _ : state) {
    for (auto& combo : combos) {
      combo->Clear();
      combo->AddItems(entries);
    }
  }
}
BENCHMARK(TenCombosFilledApart)->Unit(benchmark::kMillisecond);

void ListBoxAllAtOnce(benchmark::State& state) {
  const std::vector<std::string> names = Names(kMostRecords);
  ui::QtListBox list;
  for (auto _ : state) {
    list.Clear();
    list.AddItems(names);
  }
}
BENCHMARK(ListBoxAllAtOnce)->Unit(benchmark::kMillisecond);

void ListBoxOneByOne(benchmark::State& state) {
  const std::vector<std::string> names = Names(kMostRecords);
  ui::QtListBox list;
  list.resize(81, 277);
  // This list is on show and the one in ListBoxAllAtOnce is not, so the two times differ by more
  // than the way of adding.
  list.show();
  for (auto _ : state) {
    list.Clear();
    for (const std::string& name : names) list.AddItem(name);
    // Pending events, repaints among them, are handled once after the last name and not after each
    // one.
    QApplication::processEvents();
  }
}
BENCHMARK(ListBoxOneByOne)->Unit(benchmark::kMillisecond);

void SortedComboPopupOpens(benchmark::State& state) {
  ui::QtComboBox combo(ui::ComboStyle::kSorted);
  // The combo is filled once, outside the loop, so only opening and closing the popup is timed.
  combo.AddItems(Entries(Names(kMostRecords)));
  combo.resize(249, 21);
  combo.show();
  for (auto _ : state) {
    combo.showPopup();
    // The events that opening leaves pending are handled before the popup is hidden, so their cost
    // counts in the time.
    QApplication::processEvents();
    combo.hidePopup();
  }
}
BENCHMARK(SortedComboPopupOpens)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // QApplication picks its platform when it is constructed, so the variable must be set before
  // that. A value already set by the user is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform warns at every popup; the timings are what matters here.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  // The application must exist before any widget, and the benchmarks create theirs only when they
  // run. Qt takes its own options out of argv first, and the benchmark library then reads what is
  // left.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
