#pragma once
// Where the windows' logic keeps its data: the one interface through which every
// handler reads and writes records. Two stores stand behind it: the data files of a
// folder (file_store.h), and a PostgreSQL server that several desks share
// (server/server_store.h). A handler never knows which one it runs on.
//
// Records travel as the bytes of the data files' records (storage/layouts.h), so both
// stores give the windows the same texts, byte for byte. Every call is one whole
// action on the data, or one step of one in the order its handler gives; none keeps
// anything open when it returns.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "storage/layouts.h"
#include "store/outcome.h"
#include "store/sale.h"

namespace store {

// The record that a catalog's list entry stands for: its place in the list as listed
// (the record number, from 1) and, where several desks share the data, the row and the
// version it had, so that a record that another desk has since changed, moved or
// deleted is never written over.
struct RecordRef {
  int32_t number = 0;
  int64_t row = 0;
  int64_t version = 0;
};

// Records as read: the bytes of their file, in record order, with their count (by the
// record files' rounding rule) and what each stands for.
struct Records {
  std::vector<uint8_t> image;
  int32_t count = 0;
  std::vector<RecordRef> refs;
};

// What a store found and settled before an action (Store::Recover).
struct Recovery {
  // An action that a stop or a failed undo left half done (a folder's sale; on a server
  // every action is one transaction and none is left so). `left_by` names what holds
  // it, for the user (the sale's journal).
  std::string left_by;
  // It was undone now (after a failure too, when only making that safe failed).
  bool undone = false;
  // What holds it could not be read (damaged, cut, foreign): nothing of it was undone,
  // the data stand as they are. It was to be set aside as `set_aside_as` (empty when no
  // free name could be looked for), and `set_aside` tells whether it now goes by that
  // name; while it does not, it stays in its place and no action may write.
  bool damaged = false;
  bool set_aside = false;
  std::string set_aside_as;
  // A sale of this desk whose outcome was unknown (on a server), and what became of it.
  UnknownSale sale;
};

// What became of a change to the records: an addition, a change, a deletion, or the
// sort that a listing makes.
struct WriteResult {
  Outcome outcome;
  // After a failure: the change took effect all the same, and only making it safe failed
  // (a folder's rewritten file took the data file's place, but the disk could not make
  // that durable); the window then goes on from the data as they stand.
  bool took_effect = false;
  // A deletion: the user said yes to dropping the record.
  bool confirmed = false;

  bool ok() const { return outcome.ok(); }
};

// What a deletion asks before it drops the record: true drops it.
using ConfirmDeletion = std::function<bool(std::span<const uint8_t> record)>;

class Store {
 public:
  virtual ~Store() = default;

  // Settles what an earlier action left half done and gives its facts (`found`): an
  // action that a stop or a failed undo left, which is undone, and whose failure to be
  // undone is the outcome; a sale whose outcome was unknown, which the server is asked
  // about (found->sale, which tells its own failures). Every action passes here
  // (gate/folder_gate.h) before its first read.
  virtual Outcome Recover(Recovery* found) = 0;

  // Whether the records of this layout are there at all: a listing that must report a
  // missing file tests first, since reading creates it empty.
  virtual Outcome Exists(const storage::RecordLayout& layout, bool* exists) = 0;

  // Every record (created empty when missing).
  virtual Outcome ReadAll(const storage::RecordLayout& layout, Records* records) = 0;

  // Puts a catalog in the order of its name field, as the exchange sort leaves it, then
  // reads it (created empty when missing). With took_effect after a failure, `records`
  // holds the new order.
  virtual WriteResult SortAndReadAll(const storage::RecordLayout& layout, Records* records) = 0;

  // The record that `ref` stands for; `ref` then stands for it as read.
  virtual Outcome Read(const storage::RecordLayout& layout, RecordRef* ref, std::vector<uint8_t>* record) = 0;

  // Appends a record (the records created when missing). On failure nothing changed.
  virtual WriteResult Append(const storage::RecordLayout& layout, std::span<const uint8_t> record) = 0;

  // Writes a record over the one that `ref` stands for; `ref` then stands for it as
  // written. On failure nothing changed.
  virtual WriteResult Overwrite(const storage::RecordLayout& layout, RecordRef* ref,
                                std::span<const uint8_t> record) = 0;

  // Deletes the record that `ref` stands for, once `confirm` has seen it and said yes
  // (`confirmed`). A folder rewrites its file whatever the answer (took_effect tells
  // after a failure that the rewritten file is the data file all the same); a server
  // writes only a record that was dropped.
  virtual WriteResult Delete(const storage::RecordLayout& layout, const RecordRef& ref,
                             const ConfirmDeletion& confirm) = 0;

  // Shows every record to `visit`, in order; in a folder the file stays open meanwhile,
  // so that nothing changes it between two records. *shown tells, after a failure, that
  // every record was shown all the same (only letting the file go failed).
  virtual Outcome Visit(const storage::RecordLayout& layout,
                        const std::function<void(std::span<const uint8_t> record)>& visit, bool* shown) = 0;

  // The last sale, which the next invoice number follows; a store without sales leaves
  // `venta` as given. A sale left half done, not undone yet, is not counted: the number
  // is the one that its undo will leave.
  virtual Outcome LastSale(storage::RegistroVenta* venta) = 0;

  // Records a sale whole, or not at all (see SaleResult). On a server, a sale whose
  // outcome was unknown is settled first, and this one is not recorded while it cannot
  // be; nor a second time when it is that one.
  virtual SaleResult RecordSale(const SaleWrite& sale) = 0;

  // The records of each of `layouts`, in that order, all as they stood at one moment: on
  // a server in one snapshot, so that a sale that another desk records meanwhile is in
  // all of them or in none, and no writer waits for it; in a folder, which no other
  // program changes, one file after the other. A file that is not there reads as no
  // records and is not made. Any number of records (the sales may hold millions); the
  // refs stay empty, since nothing read here is written back.
  virtual Outcome ReadTogether(const std::vector<const storage::RecordLayout*>& layouts,
                               std::vector<Records>* records) = 0;
};

}  // namespace store
