// Record files: any bytes of any length, as any of the five data files, through every
// reader (count, read, read-all, the record layouts) and through a catalog window's
// listing path (load: open, sort, list; a click on an entry; the stock check), on a
// working folder in memory with a fault picked by the input in front of it.

#include <cmath>
#include <string>
#include <vector>

#include "catalogs/catalog_settings.h"
#include "catalogs/catalog_window.h"
#include "fuzz_support.h"
#include "messages/catalog_texts.h"
#include "storage/records.h"
#include "store/file_store.h"
#include "support/exchange_loop.h"
#include "support/fake_controls.h"
#include "support/in_memory_file_system.h"
#include "support/scripted_message_box.h"

namespace {

using fuzzing::Check;
using storage::RecordLayout;
using storage::Status;
using testing_support::FaultInjectingFileSystem;
using testing_support::Image;
using testing_support::InMemoryFileSystem;

// Numbers 0 to 2 must name the same catalogs here as in CatalogOf, because the input's file is
// stored under this layout's name and then listed with that function's settings.
const RecordLayout& LayoutNumber(int k) {
  switch (k) {
    case 0:
      return storage::ClienteLayout();
    case 1:
      return storage::ProductoLayout();
    case 2:
      return storage::ProveedorLayout();
    case 3:
      return storage::VentaLayout();
    default:
      return storage::DetalleVentaLayout();
  }
}

// Null for the sales and their lines (3 and 4), which tells the caller to skip the window pass.
const catalogs::CatalogSettings* CatalogOf(int k) {
  switch (k) {
    case 0:
      return &catalogs::ClientesSettings();
    case 1:
      return &catalogs::ProductosSettings();
    case 2:
      return &catalogs::ProveedoresSettings();
    default:
      return nullptr;
  }
}

// Every field of a record: its text writes back to the very bytes it came from, and
// reads as a finite number.
void CheckFields(const RecordLayout& layout, const Image& record) {
  // Starts as zeros, so a byte that no field writes back fails the final comparison unless it was
  // zero in the record too.
  Image again(record.size(), 0);
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    const std::string text = storage::FieldText(layout, record, i);
    storage::AssignField(layout, again, i, text);
    Check(std::isfinite(storage::ParseNumber(text)), "a field reads as a number that is not finite");
  }
  Check(again == record, "a record's fields do not write back to its bytes");
}

// A null `bytes` means that the file is missing. Results are gathered first and judged only at the
// end, because a fault may fire at any call on the way.
void ReadEveryWay(FaultInjectingFileSystem& fs, const RecordLayout& layout, const Image* bytes) {
  const size_t length = layout.length;
  storage::RecordFile file(fs);
  Status opened = file.Open(layout.file_name, length, storage::OpenMode::kReadOnly);
  if (!fs.fault_fired()) Check(opened.ok() == (bytes != nullptr), "a read-only open disagrees with the folder");
  if (!opened.ok()) return;
  int32_t count = -1;
  Status counted = file.Count(&count);
  std::vector<uint8_t> all;
  Status read_all = file.ReadAll(&all);
  std::vector<std::pair<int64_t, Image>> records;
  if (counted.ok()) {
    // The first two records, the last two and one past the end, in 64 bits so that count + 1
    // cannot overflow. A count of 1 gives 1, 2, 0, 1, 2: the zero is skipped and the repeats do no
    // harm.
    for (int64_t n : {int64_t{1}, int64_t{2}, int64_t{count} - 1, int64_t{count}, int64_t{count} + 1}) {
      if (n < 1) continue;
      Image record(length);
      // A refused read is not an error here; only records that were handed over are compared
      // below.
      if (file.Read(static_cast<int32_t>(n), record).ok()) records.emplace_back(n, record);
    }
  }
  (void)file.Close();
  // Past this line `bytes` is not null: the open succeeded with no fault fired, and the check
  // after it then required the file to exist.
  if (fs.fault_fired()) return;

  const auto expected = testing_support::RoundedCount(static_cast<int64_t>(bytes->size()), length);
  Check(counted.ok() && count == expected, "the count is not the rounded length");
  Check(read_all.ok() && all == *bytes, "reading all gives other bytes");
  for (const auto& [n, record] : records) {
    Check(record == testing_support::ReadRecord(*bytes, n, length), "a record reads otherwise than the file holds");
    CheckFields(layout, record);
  }
}

// The window works through `fs`, where the fault is armed; `folder` is the store underneath, read
// directly afterwards to see what was really left.
void ListThroughTheWindow(FaultInjectingFileSystem& fs, InMemoryFileSystem& folder, const catalogs::CatalogSettings& s,
                          const Image* bytes, uint8_t click) {
  testing_support::FakeListBox list;
  // Sized once, before the loop below takes the boxes' addresses; growing it later would leave
  // those pointers dangling.
  std::vector<testing_support::FakeTextBox> boxes(s.layout->fields.size());
  testing_support::ScriptedMessageBox messages;
  catalogs::CatalogControls controls{&list, {}, &messages};
  for (auto& box : boxes) controls.Text1.push_back(&box);
  store::FileStore store(fs);
  catalogs::CatalogWindow window(s, controls, store);

  window.Form_Load();
  if (list.Count() > 0) {
    // The remainder keeps the click inside the list: a click byte of 200 on 7 entries selects
    // index 4.
    list.SetSelectedIndex(click % list.Count());
    window.List1_Click();
  }
  window.cmdStock_Click();

  const auto after = folder.contents();
  const testing_support::KeyField key{s.layout->fields[s.layout->name_field].offset,
                                      s.layout->fields[s.layout->name_field].width};
  // A missing file counts as an empty image, which the checks further down rely on.
  const Image sorted = bytes ? testing_support::ExchangeSorted(*bytes, s.layout->length, key) : Image{};
  const auto data = after.find(s.data_file);
  if (fs.fault_fired()) {
    // Whatever failed, the file is as it was or sorted, never in between.
    if (bytes)
      Check(data != after.end() && (data->second == *bytes || data->second == sorted),
            "a failed listing damaged the file");
    return;
  }
  Check(after.count(store::TempFileOf(*s.layout)) == 0, "the sort left its temporary file");
  // Only catalogs with this setting must leave a missing file missing. For the others the run goes
  // on, and the next check expects the listing to have created the file empty.
  if (!bytes && s.lists_only_existing_file) {
    Check(data == after.end(), "listing a missing file created it");
    Check(!messages.shown.empty() && messages.shown[0].prompt == messages::kMissingFileMessage,
          "a missing file was not told");
    return;
  }
  Check(data != after.end() && data->second == sorted, "the listing left the file otherwise than the exchange loop");
  const auto count = testing_support::RoundedCount(static_cast<int64_t>(sorted.size()), s.layout->length);
  Check(list.Count() == count, "the list does not show one entry a record");
  for (int32_t k = 0; k < list.Count(); ++k) {
    // Entries count from 0 and records from 1, so entry 0 is held to record 1.
    const Image record = testing_support::ReadRecord(sorted, k + 1, s.layout->length);
    Check(list.Item(k) == testing_support::KeyText(record, key), "an entry is not its record's name as stored");
  }
  if (list.Count() > 0) {
    // The selection is still the one made by the click above, which happened because the list had
    // entries.
    const Image record = testing_support::ReadRecord(sorted, list.SelectedIndex() + 1, s.layout->length);
    for (size_t i = 0; i < boxes.size(); ++i) {
      Check(boxes[i].Text() == storage::Trim(storage::FieldText(*s.layout, record, i)),
            "a box does not show its field");
    }
  }
  // Judged by what each message is, not by its words: a name in the file may hold any text.
  for (const auto& m : messages.shown) {
    Check(m.title == messages::kStockTitle || m.prompt == messages::kStockDone,
          "a listing without faults showed a message other than the stock check's");
  }
}

}  // namespace

// The first byte picks the data file and, in its top bit, whether it is missing; two bytes make
// the fault, one the click, and the rest is the file. 131 gives 131 % 5 = 1, the products,
// missing. The reads consume the input, so changing their order changes what saved inputs mean.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Input in(data, size);
  const uint8_t choice = in.Byte();
  const testing_support::Fault fault = fuzzing::FaultFrom(in);
  const uint8_t click = in.Byte();
  const Image bytes = in.Rest();
  const int which = choice % 5;
  const bool missing = (choice & 0x80) != 0;
  const RecordLayout& layout = LayoutNumber(which);

  InMemoryFileSystem folder;
  if (!missing) folder.Put(layout.file_name, bytes);
  FaultInjectingFileSystem fs(folder);
  // The fault waits for a call numbered 1 to 64, so a short run may end before it fires and is
  // then held to the full checks.
  fs.Arm(fault);
  ReadEveryWay(fs, layout, missing ? nullptr : &bytes);

  if (const catalogs::CatalogSettings* settings = CatalogOf(which)) {
    // A new folder and a new wrapper, so that the window starts from the input's bytes with the
    // fault armed again, whatever the first pass did.
    InMemoryFileSystem fresh;
    if (!missing) fresh.Put(layout.file_name, bytes);
    FaultInjectingFileSystem faulty(fresh);
    faulty.Arm(fault);
    ListThroughTheWindow(faulty, fresh, *settings, missing ? nullptr : &bytes, click);
  }
  return 0;
}
