#include "catalogs/catalog_window.h"

#include <stdexcept>

#include "messages/catalog_texts.h"
#include "messages/show_failure.h"
#include "storage/records.h"

namespace catalogs {

using controls::MessageAnswer;
using controls::MessageButtons;
using messages::Tell;
using storage::FieldText;
using storage::Trim;
using store::Outcome;

CatalogWindow::CatalogWindow(const CatalogSettings& settings, const CatalogControls& controls, store::Store& data)
    : settings_(settings), c_(controls), data_(data), gate_(data, controls.messages) {
  if (settings_.layout == nullptr || c_.List1 == nullptr || c_.messages == nullptr ||
      c_.Text1.size() != settings_.layout->fields.size()) {
    throw std::invalid_argument(settings_.window_name + ": the controls do not fit the catalog's record");
  }
  for (const auto* box : c_.Text1) {
    if (box == nullptr) throw std::invalid_argument(settings_.window_name + ": a text box is missing");
  }
}

void CatalogWindow::ShowFailure(const std::string& lead, const Outcome& status) {
  // A record that another desk changed says all there is to say by itself; so does a
  // change whose fate the server could not confirm, which the user then checks.
  if (status.conflict()) return messages::ShowFailure(*c_.messages, "", status);
  if (status.outcome_unknown()) return messages::ShowFailure(*c_.messages, "", status, messages::kSeeTheListAgain);
  messages::ShowFailure(*c_.messages, lead, status);
}

void CatalogWindow::Form_Load() { cmdVerlista_Click(); }

void CatalogWindow::cmdVerlista_Click() { VerLista(messages::kListNotShown); }

CatalogWindow::Listing CatalogWindow::VerLista(const std::string& failure_lead) {
  // A sale's journal holds former bytes of "productos.dat" at their offsets: a sort
  // before that sale is undone would move records under them. So a listing that cannot
  // undo it shows the file as it stands, in file order, rewrites nothing, and says so
  // once the list is there.
  std::string unsorted;
  const bool may_sort = gate_.Pass(messages::kUnsortedListing, gate::FolderGate::Undone::kQuiet, &unsorted);
  if (settings_.lists_only_existing_file) {
    bool exists = false;
    Outcome status = data_.Exists(*settings_.layout, &exists);
    if (!status.ok()) {
      ShowFailure(failure_lead, status);
      return Listing::kFailed;
    }
    if (!exists) {
      Tell(*c_.messages, messages::kMissingFileMessage);
      return Listing::kFileMissing;
    }
  }
  // The sort hands back the file as it now stands, so the listing reads nothing again.
  store::Records records;
  const store::WriteResult listed = may_sort ? data_.SortAndReadAll(*settings_.layout, &records)
                                             : store::WriteResult{data_.ReadAll(*settings_.layout, &records)};
  if (!listed.ok() && !listed.took_effect) {
    ShowFailure(failure_lead, listed.outcome);
    return Listing::kFailed;
  }
  ShowList(records);
  // The sorted file has taken the data file's place; only making that safe failed.
  if (!listed.ok()) ShowFailure(messages::kSortedButNotSafe, listed.outcome);
  if (!may_sort) Tell(*c_.messages, unsorted);
  return Listing::kListed;
}

void CatalogWindow::ShowList(const store::Records& records) {
  // Entry k stands for record k + 1: the name field as stored, all of its characters.
  const storage::RecordLayout& layout = *settings_.layout;
  std::vector<std::string> entries;
  entries.reserve(static_cast<size_t>(records.count));
  for (int32_t k = 1; k <= records.count; ++k) {
    entries.push_back(FieldText(layout, storage::RecordOfImage(records.image, k, layout.length), layout.name_field));
  }
  c_.List1->Clear();
  c_.List1->AddItems(entries);
  shown_ = records.refs;
}

void CatalogWindow::List1_Click() {
  const int32_t index = c_.List1->SelectedIndex();
  if (index < 0 || static_cast<size_t>(index) >= shown_.size()) return;
  const storage::RecordLayout& layout = *settings_.layout;
  std::vector<uint8_t> record;
  Outcome status = data_.Read(layout, &shown_[static_cast<size_t>(index)], &record);
  if (!status.ok()) {
    // The boxes do not show the entry just clicked, so it must not stay selected:
    // "Modificar" would write them over that record.
    c_.List1->SetSelectedIndex(-1);
    return ShowFailure(messages::kRecordNotRead, status);
  }
  for (size_t i = 0; i < c_.Text1.size(); ++i) c_.Text1[i]->SetText(Trim(FieldText(layout, record, i)));
}

// Every field is assigned from its box, so a modification replaces the whole record, not just the
// edited fields.
std::vector<uint8_t> CatalogWindow::RecordFromBoxes() const {
  const storage::RecordLayout& layout = *settings_.layout;
  std::vector<uint8_t> record(layout.length);
  for (size_t i = 0; i < c_.Text1.size(); ++i) storage::AssignField(layout, record, i, c_.Text1[i]->Text());
  return record;
}

void CatalogWindow::cmdAltas_Click() {
  const std::string lead = messages::kRecordNotAdded;
  if (!gate_.Pass(lead)) return;
  const store::WriteResult added = data_.Append(*settings_.layout, RecordFromBoxes());
  if (!added.ok()) return ShowFailure(lead, added.outcome);
  Limpiar();
  VerLista(messages::kAddedListNotUpdated);
}

void CatalogWindow::cmdModificar_Click() {
  const int32_t index = c_.List1->SelectedIndex();
  if (index < 0 || static_cast<size_t>(index) >= shown_.size()) return Tell(*c_.messages, messages::kNothingToModify);
  const std::string lead = messages::kRecordNotModified;
  if (!gate_.Pass(lead)) return;
  const store::WriteResult changed =
      data_.Overwrite(*settings_.layout, &shown_[static_cast<size_t>(index)], RecordFromBoxes());
  if (!changed.ok()) return ShowFailure(lead, changed.outcome);
  Limpiar();
  if (settings_.modify_lists_again) VerLista(messages::kModifiedListNotUpdated);
}

std::string CatalogWindow::DeletePrompt(std::span<const uint8_t> record) const {
  std::string prompt = messages::kDeletePromptStart;
  for (size_t i = 0; i < settings_.delete_prompt_fields.size(); ++i) {
    if (i > 0) prompt += ",";
    prompt += Trim(FieldText(*settings_.layout, record, settings_.delete_prompt_fields[i]));
  }
  return prompt;
}

void CatalogWindow::cmdBajas_Click() {
  const int32_t index = c_.List1->SelectedIndex();
  if (index < 0 || static_cast<size_t>(index) >= shown_.size()) return Tell(*c_.messages, messages::kNothingToDelete);
  if (!gate_.Pass(messages::kRecordNotDeleted)) return;

  // The user is asked about the record as the store finds it (in a folder, when the
  // copy reaches it, with both files open).
  auto confirm = [&](std::span<const uint8_t> record) {
    return c_.messages->Show(DeletePrompt(record), settings_.delete_title, MessageButtons::kYesNo) ==
           MessageAnswer::kYes;
  };
  const store::WriteResult deletion = data_.Delete(*settings_.layout, shown_[static_cast<size_t>(index)], confirm);
  const bool dropped = deletion.confirmed;
  if (!deletion.ok() && !deletion.took_effect) {
    // A folder rewrites its file whatever the answer; a server writes only a record
    // that was dropped, so its failures are the deletion's.
    const bool deleting = dropped || deletion.outcome.from_server();
    return ShowFailure(deleting ? messages::kRecordNotDeleted : messages::kFileNotRewritten, deletion.outcome);
  }
  // The rewritten file is the data file now, though the disk could not make that safe:
  // the window goes on from the file as it stands.
  if (!deletion.ok()) {
    ShowFailure(dropped ? messages::kDeletedButNotSafe : messages::kRewrittenButNotSafe, deletion.outcome);
  }

  const Listing listing = VerLista(dropped ? messages::kDeletedListNotUpdated : messages::kListNotUpdated);
  // The entries after the deleted one would each point one record too far.
  if (dropped && listing != Listing::kListed) RemoveListEntry(index);
  if (listing == Listing::kFailed) return;
  Limpiar();
}

void CatalogWindow::RemoveListEntry(int32_t index) {
  std::vector<std::string> entries;
  const int32_t count = c_.List1->Count();
  entries.reserve(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k) {
    if (k != index) entries.push_back(c_.List1->Item(k));
  }
  c_.List1->Clear();
  c_.List1->AddItems(entries);
  // The records after it have moved up one place.
  if (static_cast<size_t>(index) < shown_.size()) shown_.erase(shown_.begin() + index);
  for (size_t k = static_cast<size_t>(index); k < shown_.size(); ++k) --shown_[k].number;
}

void CatalogWindow::cmdLimpiar_Click() { Limpiar(); }

void CatalogWindow::Limpiar() {
  for (auto* box : c_.Text1) box->SetText("");
}

void CatalogWindow::cmdStock_Click() {
  if (!settings_.stock_check) return;
  const StockCheckFields& fields = *settings_.stock_check;
  const storage::RecordLayout& layout = *settings_.layout;
  // One message after the other, in record order, each answered before the next.
  bool shown = false;
  const Outcome status = data_.Visit(
      layout,
      [&](std::span<const uint8_t> record) {
        const double stock = storage::ParseNumber(FieldText(layout, record, fields.stock));
        const double minimum = storage::ParseNumber(FieldText(layout, record, fields.minimum));
        if (minimum > stock) {
          c_.messages->Show(messages::StockBelowMinimumText(Trim(FieldText(layout, record, fields.name))),
                            messages::kStockTitle, MessageButtons::kOk);
        }
      },
      &shown);
  if (!status.ok()) return ShowFailure(shown ? messages::kStockDone : messages::kStockNotChecked, status);
  Tell(*c_.messages, messages::kStockDone);
}

}  // namespace catalogs
