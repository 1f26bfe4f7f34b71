#include "catalogs/catalog_window.h"

#include <stdexcept>

#include "catalogs/record_in_place.h"
#include "storage/records.h"

namespace catalogs {

using controls::kApplicationTitle;
using controls::MessageAnswer;
using controls::MessageButtons;
using storage::Decision;
using storage::FieldText;
using storage::RecordFile;
using storage::Status;
using storage::Trim;

CatalogWindow::CatalogWindow(const CatalogSettings& settings, const CatalogControls& controls,
                             storage::FileSystem& fs)
    : settings_(settings), c_(controls), fs_(fs), gate_(fs, controls.messages) {
  if (settings_.layout == nullptr || c_.List1 == nullptr || c_.messages == nullptr ||
      c_.Text1.size() != settings_.layout->fields.size()) {
    throw std::invalid_argument(settings_.window_name + ": the controls do not fit the catalog's record");
  }
  for (const auto* box : c_.Text1) {
    if (box == nullptr) throw std::invalid_argument(settings_.window_name + ": a text box is missing");
  }
}

void CatalogWindow::Tell(const std::string& prompt) {
  c_.messages->Show(prompt, kApplicationTitle, MessageButtons::kOk);
}

void CatalogWindow::ShowFailure(const std::string& lead, const Status& status) { Tell(lead + " " + status.Message()); }

Status CatalogWindow::ReadImage(std::vector<uint8_t>* image, int32_t* count) {
  return storage::ReadImage(fs_, settings_.data_file, settings_.layout->length, image, count);
}

void CatalogWindow::Form_Load() { cmdVerlista_Click(); }

void CatalogWindow::cmdVerlista_Click() { VerLista("No se pudo mostrar la lista."); }

CatalogWindow::Listing CatalogWindow::VerLista(const std::string& failure_lead) {
  // A sale's journal holds former bytes of "productos.dat" at their offsets: a sort
  // before that sale is undone would move records under them. So a listing that cannot
  // undo it shows the file as it stands, in file order, rewrites nothing, and says so
  // once the list is there.
  std::string unsorted;
  const bool may_sort = gate_.Pass(kUnsortedListing, gate::FolderGate::Undone::kQuiet, &unsorted);
  if (settings_.lists_only_existing_file) {
    bool exists = false;
    Status status = storage::FileExists(fs_, settings_.data_file, &exists);
    if (!status.ok()) {
      ShowFailure(failure_lead, status);
      return Listing::kFailed;
    }
    if (!exists) {
      Tell(kMissingFileMessage);
      return Listing::kFileMissing;
    }
  }
  // The sort hands back the file as it now stands, so the listing reads nothing again.
  const storage::RecordLayout& layout = *settings_.layout;
  std::vector<uint8_t> image;
  int32_t count = 0;
  bool sorted_in_place = false;
  Status status = may_sort ? storage::OrdenarArchivo(fs_, settings_.data_file, settings_.temp_file, layout, &image,
                                                     &count, &sorted_in_place)
                           : ReadImage(&image, &count);
  if (!status.ok() && !sorted_in_place) {
    ShowFailure(failure_lead, status);
    return Listing::kFailed;
  }

  // Entry k stands for record k + 1: the name field as stored, all of its characters.
  std::vector<std::string> entries;
  entries.reserve(static_cast<size_t>(count));
  for (int32_t k = 1; k <= count; ++k) {
    entries.push_back(FieldText(layout, storage::RecordOfImage(image, k, layout.length), layout.name_field));
  }
  c_.List1->Clear();
  c_.List1->AddItems(entries);
  // The sorted file has taken the data file's place; only making that safe failed.
  if (!status.ok()) ShowFailure(kSortedButNotSafe, status);
  if (!may_sort) Tell(unsorted);
  return Listing::kListed;
}

void CatalogWindow::List1_Click() {
  const int32_t index = c_.List1->SelectedIndex();
  if (index < 0) return;
  const storage::RecordLayout& layout = *settings_.layout;
  std::vector<uint8_t> record(layout.length);
  RecordFile file(fs_);
  Status status = file.Open(settings_.data_file, layout.length);
  if (status.ok()) status = file.Read(index + 1, record);
  Status closed = file.Close();
  if (status.ok()) status = closed;
  if (!status.ok()) {
    // The boxes do not show the entry just clicked, so it must not stay selected:
    // "Modificar" would write them over that record.
    c_.List1->SetSelectedIndex(-1);
    return ShowFailure("No se pudo leer el registro señalado.", status);
  }
  for (size_t i = 0; i < c_.Text1.size(); ++i) c_.Text1[i]->SetText(Trim(FieldText(layout, record, i)));
}

std::vector<uint8_t> CatalogWindow::RecordFromBoxes() const {
  const storage::RecordLayout& layout = *settings_.layout;
  std::vector<uint8_t> record(layout.length);
  for (size_t i = 0; i < c_.Text1.size(); ++i) storage::AssignField(layout, record, i, c_.Text1[i]->Text());
  return record;
}

void CatalogWindow::cmdAltas_Click() {
  const std::string lead = "No se pudo dar de alta el registro.";
  if (!gate_.Pass(lead)) return;
  Status status = PutRecord(fs_, settings_.data_file, RecordFromBoxes(), kAppend);
  if (!status.ok()) return ShowFailure(lead, status);
  Limpiar();
  VerLista("El registro se dio de alta, pero no se pudo actualizar la lista.");
}

void CatalogWindow::cmdModificar_Click() {
  const int32_t index = c_.List1->SelectedIndex();
  if (index < 0) return Tell(kNothingToModify);
  const std::string lead = "No se pudo modificar el registro.";
  if (!gate_.Pass(lead)) return;
  Status status = PutRecord(fs_, settings_.data_file, RecordFromBoxes(), index + 1);
  if (!status.ok()) return ShowFailure(lead, status);
  Limpiar();
  if (settings_.modify_lists_again) VerLista("El registro se modificó, pero no se pudo actualizar la lista.");
}

std::string CatalogWindow::DeletePrompt(std::span<const uint8_t> record) const {
  std::string prompt = kDeletePromptStart;
  for (size_t i = 0; i < settings_.delete_prompt_fields.size(); ++i) {
    if (i > 0) prompt += ",";
    prompt += Trim(FieldText(*settings_.layout, record, settings_.delete_prompt_fields[i]));
  }
  return prompt;
}

void CatalogWindow::cmdBajas_Click() {
  const int32_t index = c_.List1->SelectedIndex();
  if (index < 0) return Tell(kNothingToDelete);
  if (!gate_.Pass("No se pudo dar de baja el registro.")) return;

  // The user is asked when the copy reaches the selected record, with both files open.
  const int32_t selected = index + 1;
  bool dropped = false;
  auto decide = [&](int32_t number, std::span<const uint8_t> record) {
    if (number != selected) return Decision::kKeep;
    dropped = c_.messages->Show(DeletePrompt(record), settings_.delete_title, MessageButtons::kYesNo) ==
              MessageAnswer::kYes;
    return dropped ? Decision::kDrop : Decision::kKeep;
  };
  bool replaced = false;
  Status status = storage::ReplaceByRewrite(fs_, settings_.data_file, settings_.temp_file, settings_.layout->length,
                                            decide, &replaced);
  if (!status.ok() && !replaced) {
    return ShowFailure(dropped ? "No se pudo dar de baja el registro." : "No se pudo reescribir el archivo.", status);
  }
  // The rewritten file is the data file now, though the disk could not make that safe:
  // the window goes on from the file as it stands.
  if (!status.ok()) ShowFailure(dropped ? kDeletedButNotSafe : kRewrittenButNotSafe, status);

  const Listing listing = VerLista(dropped ? "El registro se dio de baja, pero no se pudo actualizar la lista."
                                           : "No se pudo actualizar la lista.");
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
}

void CatalogWindow::cmdLimpiar_Click() { Limpiar(); }

void CatalogWindow::Limpiar() {
  for (auto* box : c_.Text1) box->SetText("");
}

void CatalogWindow::cmdStock_Click() {
  if (!settings_.stock_check) return;
  const StockCheckFields& fields = *settings_.stock_check;
  const storage::RecordLayout& layout = *settings_.layout;

  RecordFile file(fs_);
  std::vector<uint8_t> image;
  int32_t count = 0;
  Status status = file.Open(settings_.data_file, layout.length);
  if (status.ok()) status = file.ReadAll(&image);
  if (status.ok()) status = storage::CountFor(settings_.data_file, static_cast<int64_t>(image.size()), layout.length, &count);
  if (!status.ok()) {
    (void)file.Close();
    return ShowFailure("No se pudo comprobar el stock.", status);
  }
  // The file stays open while the messages are up, one after the other, in file order.
  for (int32_t k = 1; k <= count; ++k) {
    const std::vector<uint8_t> record = storage::RecordOfImage(image, k, layout.length);
    const double stock = storage::ParseNumber(FieldText(layout, record, fields.stock));
    const double minimum = storage::ParseNumber(FieldText(layout, record, fields.minimum));
    if (minimum > stock) {
      c_.messages->Show("El stock de " + Trim(FieldText(layout, record, fields.name)) + " es menor que el stock mínimo",
                        kStockTitle, MessageButtons::kOk);
    }
  }
  status = file.Close();
  if (!status.ok()) return ShowFailure(kStockDone, status);
  Tell(kStockDone);
}

}  // namespace catalogs
