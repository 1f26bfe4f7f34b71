// The desk's record of a sale whose outcome it does not know yet (server/pending_sale.h):
// written whole or not at all, read back as it was written, and, when it is damaged or
// cannot be read, never the end of the desk nor silently dropped. Then the server store
// with it: a sale whose record cannot be written is not sent, and a damaged or unreadable
// record holds back the sales only until it is set aside or read.

#include "server/pending_sale.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "messages/sale_messages.h"
#include "messages/status_messages.h"
#include "server/server_store.h"
#include "support/case_name.h"
#include "support/fault_injecting_file_system.h"
#include "support/in_memory_file_system.h"
#include "support/server_files.h"
#include "vaccine_sales.h"

namespace server {
namespace {

using testing_support::Call;
using testing_support::FaultInjectingFileSystem;
using testing_support::InMemoryFileSystem;
using Outcome = store::UnknownSale::Outcome;

PendingSale Sample() {
  PendingSale pending;
  pending.id = "0f0e0d0c-0b0a-4908-8706-050403020100";
  pending.invoice = "17";
  pending.sale = server_testing::VaccineSale("16", "Núñez", 2);
  pending.sale.stock.push_back({"  Pipeta ñ ", "1,5"});
  return pending;
}

void ExpectSame(const PendingSale& a, const PendingSale& b) {
  EXPECT_EQ(a.id, b.id);
  EXPECT_EQ(a.invoice, b.invoice);
  EXPECT_TRUE(SameSale(a.sale, b.sale));
}

TEST(PendingSaleRecord, IsReadBackAsItWasWritten) {
  InMemoryFileSystem folder;
  ASSERT_TRUE(WritePendingSale(folder, Sample()).ok());
  EXPECT_EQ(folder.contents().size(), 1u);
  PendingSale read;
  PendingSaleFound found;
  ASSERT_TRUE(ReadPendingSale(folder, &read, &found).ok());
  EXPECT_TRUE(found.there);
  EXPECT_FALSE(found.damaged);
  ExpectSame(read, Sample());
  ASSERT_TRUE(RemovePendingSale(folder).ok());
  EXPECT_TRUE(folder.contents().empty());
  ASSERT_TRUE(ReadPendingSale(folder, &read, &found).ok());
  EXPECT_FALSE(found.there);
}

TEST(PendingSaleRecord, TheSameSaleIsTheSameInEveryTextOfTheWindow) {
  const store::SaleWrite sale = Sample().sale;
  EXPECT_TRUE(SameSale(sale, sale));
  std::vector<store::SaleWrite> others(5, sale);
  others[0].venta.NumFactura.Assign("17");
  others[1].venta.Total.Assign("7");
  others[2].lines[0].Cantidad.Assign("3");
  others[3].stock[1].quantity = "2";
  others[4].stock.pop_back();
  for (size_t k = 0; k < others.size(); ++k) EXPECT_FALSE(SameSale(sale, others[k])) << k;
}

// Every file call of the writing fails in turn: the record is then not there at all,
// nor its temporary file, and the failure says so.
TEST(PendingSaleRecord, AWriteThatFailsLeavesNothing) {
  for (int64_t k = 1;; ++k) {
    InMemoryFileSystem folder;
    FaultInjectingFileSystem fs(folder);
    fs.FailCall(Call::kAny, k, ENOSPC);
    const store::Outcome status = WritePendingSale(fs, Sample());
    if (!fs.fault_fired()) {
      EXPECT_TRUE(status.ok());
      EXPECT_GT(k, 3) << "the writing made fewer calls than a write, a flush and a rename";
      break;
    }
    EXPECT_FALSE(status.ok()) << "call " << k;
    EXPECT_TRUE(folder.contents().empty()) << "call " << k << ": " << testing::PrintToString(folder.contents().size());
  }
}

// What is no such record: set aside under the first free name, its bytes kept.
TEST(PendingSaleRecord, ADamagedOneIsSetAsideAndKept) {
  std::vector<uint8_t> whole;
  {
    InMemoryFileSystem folder;
    ASSERT_TRUE(WritePendingSale(folder, Sample()).ok());
    whole = folder.contents().at(kPendingSaleFile);
  }
  std::vector<std::vector<uint8_t>> damaged = {{}, {'Q', 'V'}, std::vector<uint8_t>(whole.begin(), whole.end() - 1)};
  std::vector<uint8_t> flipped = whole;
  flipped[20] ^= 1;
  damaged.push_back(flipped);
  for (size_t k = 0; k < damaged.size(); ++k) {
    InMemoryFileSystem folder;
    folder.Put(std::string(kPendingSaleFile) + ".danado-1", {'x'});
    folder.Put(kPendingSaleFile, damaged[k]);
    PendingSale read;
    PendingSaleFound found;
    EXPECT_TRUE(ReadPendingSale(folder, &read, &found).ok()) << k;
    EXPECT_TRUE(found.damaged) << k;
    EXPECT_TRUE(found.set_aside) << k;
    EXPECT_FALSE(found.there) << k;
    EXPECT_EQ(found.set_aside_as, "venta.pendiente.danado-2");
    const auto files = folder.contents();
    EXPECT_EQ(files.count(kPendingSaleFile), 0u) << k;
    EXPECT_EQ(files.at("venta.pendiente.danado-2"), damaged[k]) << k;
  }
}

// The server store on a database of its own, with a folder whose calls can fail.
class PendingSaleDesk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (HasFatalFailure()) return;
    testing_support::Import(db_, server_testing::DataBefore());
  }
  store::UnknownSale Recover() {
    store::Recovery found;
    EXPECT_TRUE(desk_.Recover(&found).ok());
    return found.sale;
  }
  testing_support::DataFiles Data() { return testing_support::Exported(db_); }

  testing_support::TestDatabase db_;
  InMemoryFileSystem folder_;
  FaultInjectingFileSystem fs_{folder_};
  ServerStore desk_{db_.settings(), fs_};
};

// Every file call of a sale fails in turn. Before the COMMIT is sent, the sale is then
// not sent and says why, and nothing is left of it, on the server or in the folder
// (where even whether a record is there could not be seen, no sale goes). After it, only
// the record's removal failed: the sale is there, and its record goes, without a word,
// at the next action.
TEST_F(PendingSaleDesk, ASaleWhoseRecordCannotBeWrittenIsNotSent) {
  std::vector<server_testing::RecordedSale> recorded;
  for (int64_t k = 1;; ++k) {
    SCOPED_TRACE("call " + std::to_string(k));
    fs_.FailCall(Call::kAny, k, ENOSPC);
    const store::SaleResult result = desk_.RecordSale(server_testing::VaccineSale("2", "A", 2));
    if (!fs_.fault_fired()) {
      ASSERT_TRUE(result.status.ok()) << messages::Message(result.status);
      EXPECT_GT(k, 3);
      recorded.push_back({std::to_string(recorded.size() + 2), "A", 2});
      break;
    }
    if (result.status.ok()) {
      EXPECT_FALSE(result.record_left.ok());
      recorded.push_back({std::to_string(recorded.size() + 2), "A", 2});
      fs_.ClearFaults();
      EXPECT_EQ(Recover().outcome, Outcome::kNone);
    } else {
      EXPECT_TRUE(result.restored);
      const std::string told = result.status.outcome_unknown() ? messages::SaleNotKnownText(result, result.earlier)
                                                               : messages::Message(result.status);
      EXPECT_NE(told.find("no queda espacio en el disco"), std::string::npos) << told;
      if (result.status.outcome_unknown()) {
        EXPECT_EQ(result.unknown, store::SaleResult::Unknown::kEarlierSale);
      }
    }
    EXPECT_TRUE(folder_.contents().empty());
    ASSERT_EQ(Data(), server_testing::DataAfter(recorded));
  }
  EXPECT_TRUE(folder_.contents().empty());
  EXPECT_EQ(Data(), server_testing::DataAfter(recorded));
}

// A damaged record found at the start is set aside and told of; the desk sells on.
TEST_F(PendingSaleDesk, ADamagedRecordIsSetAsideAndTheDeskSellsOn) {
  folder_.Put(kPendingSaleFile, {'b', 'a', 'd'});
  const store::UnknownSale news = Recover();
  EXPECT_TRUE(news.damaged);
  EXPECT_TRUE(news.set_aside);
  EXPECT_EQ(news.outcome, Outcome::kNone);
  EXPECT_EQ(
      messages::UnknownSaleText(news),
      "El archivo de una venta de este puesto de la que no se sabía si había quedado registrada "
      "(\"venta.pendiente\") estaba dañado y no se pudo leer: revise en el servidor si esa venta quedó registrada. "
      "El archivo dañado se guardó como \"venta.pendiente.danado-1\".");
  const store::SaleResult sold = desk_.RecordSale(server_testing::VaccineSale("2", "A", 2));
  EXPECT_TRUE(sold.status.ok()) << messages::Message(sold.status);
  EXPECT_EQ(folder_.contents().count("venta.pendiente.danado-1"), 1u);
}

// A record that cannot be read, or a damaged one that cannot be moved out of the way,
// holds back every sale, with the disk's reason, and nothing else; once the disk works
// it is read (or set aside) and the desk goes on: it never stops the desk for good.
struct StuckCase {
  const char* what;
  bool damaged;
  Call fails;
};

class StuckRecord : public PendingSaleDesk, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(StuckRecord, HoldsBackTheSalesOnlyUntilTheDiskWorks) {
  const StuckCase& c = GetParam();
  PendingSale recorded = Sample();
  recorded.invoice = "2";
  recorded.sale = server_testing::VaccineSale("2", "A", 2);
  if (c.damaged) {
    folder_.Put(kPendingSaleFile, {'b', 'a', 'd'});
  } else {
    ASSERT_TRUE(WritePendingSale(folder_, recorded).ok());
  }
  fs_.FailFrom(c.fails, 1, EIO);
  const store::UnknownSale news = Recover();
  EXPECT_EQ(news.outcome, Outcome::kStillUnknown);
  EXPECT_EQ(news.damaged, c.damaged);
  EXPECT_NE(messages::UnknownSaleText(news).find("error de lectura o escritura en el disco"), std::string::npos)
      << messages::UnknownSaleText(news);
  const store::SaleResult refused = desk_.RecordSale(server_testing::VaccineSale("2", "B", 3));
  EXPECT_TRUE(refused.status.outcome_unknown());
  EXPECT_EQ(refused.unknown, store::SaleResult::Unknown::kEarlierSale);
  EXPECT_EQ(Data(), server_testing::DataBefore());
  // Nothing else waits for it.
  store::Records listed;
  EXPECT_TRUE(desk_.ReadAll(storage::ProductoLayout(), &listed).ok());

  fs_.ClearFaults();
  const store::UnknownSale settled = Recover();
  EXPECT_EQ(settled.outcome, c.damaged ? Outcome::kNone : Outcome::kNotRecorded);
  EXPECT_EQ(settled.set_aside, c.damaged);
  const store::SaleResult sold = desk_.RecordSale(server_testing::VaccineSale("2", "B", 3));
  EXPECT_TRUE(sold.status.ok()) << messages::Message(sold.status);
  EXPECT_EQ(Data(), server_testing::DataAfter({{"2", "B", 3}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, StuckRecord,
                         ::testing::Values(StuckCase{"unreadable", false, Call::kRead},
                                           StuckCase{"damaged, not to be renamed", true, Call::kRename}),
                         [](const ::testing::TestParamInfo<StuckCase>& p) {
                           return testing_support::CaseName(p.index, p.param.what);
                         });

}  // namespace
}  // namespace server
