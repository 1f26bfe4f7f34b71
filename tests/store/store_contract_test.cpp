// What store::Store promises the windows' logic (store/store.h), held to both of its
// stores with the same cases: the folder's files (FileStore, in a scratch folder) and
// the server (ServerStore, in a database of its own on the test cluster). The data are
// compared as the five files hold them: the server's through server::Export, so that
// one desk on a server leaves, once exported, the bytes that the folder holds.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

#include "sample_sale.h"
#include "server/schema.h"
#include "server/server_store.h"
#include "storage/name_sort.h"
#include "storage/record_file.h"
#include "store/file_store.h"
#include "support/exchange_loop.h"
#include "support/in_memory_file_system.h"
#include "support/pg_session.h"
#include "support/record_builder.h"
#include "support/scratch_dir.h"
#include "support/server_files.h"

namespace store {
namespace {

using storage::RecordLayout;
using store::Outcome;
using testing_support::DataFiles;
using testing_support::Join;
using testing_support::Record;

using Bytes = std::vector<uint8_t>;

// The outcome of a read, or of a change.
const Outcome& OutcomeOf(const Outcome& outcome) { return outcome; }
const Outcome& OutcomeOf(const store::WriteResult& result) { return result.outcome; }

#define ASSERT_OK(call)                              \
  do {                                               \
    const auto& result_ = (call);                    \
    const Outcome& status_ = OutcomeOf(result_);     \
    ASSERT_TRUE(status_.ok()) << status_.ToString(); \
  } while (false)

// One store under test: its data put in before the first call, and read out as files.
class Bench {
 public:
  virtual ~Bench() = default;
  virtual Store& store() = 0;
  virtual void Seed(const DataFiles& files) = 0;
  virtual DataFiles Data() = 0;
};

// The folder's files; the scratch folder is the working folder while the bench lives.
class FolderBench final : public Bench {
 public:
  Store& store() override { return store_; }
  void Seed(const DataFiles& files) override { testing_support::PutFiles(files); }
  DataFiles Data() override { return testing_support::FilesInFolder(); }

 private:
  testing_support::ScratchDir dir_;
  FileStore store_{storage::RealFileSystem()};
};

class ServerBench final : public Bench {
 public:
  // With no files, as a new folder starts (a prepared database has all five).
  ServerBench() { testing_support::Import(db_, {}); }
  Store& store() override { return store_; }
  void Seed(const DataFiles& files) override { testing_support::Import(db_, files); }
  DataFiles Data() override { return testing_support::Exported(db_); }
  const testing_support::TestDatabase& database() const { return db_; }

 private:
  testing_support::TestDatabase db_;
  testing_support::InMemoryFileSystem folder_;
  server::ServerStore store_{db_.settings(), folder_};
};

enum class Kind { kFolder, kServer };

std::unique_ptr<Bench> MakeBench(Kind kind) {
  if (kind == Kind::kFolder) return std::make_unique<FolderBench>();
  return std::make_unique<ServerBench>();
}

const RecordLayout& Clientes() { return storage::ClienteLayout(); }
const RecordLayout& Productos() { return storage::ProductoLayout(); }
const RecordLayout& Proveedores() { return storage::ProveedorLayout(); }
const RecordLayout& Ventas() { return storage::VentaLayout(); }
const RecordLayout& Detalle() { return storage::DetalleVentaLayout(); }

Bytes RecordAt(const Records& records, int32_t k, const RecordLayout& layout) {
  return storage::RecordOfImage(records.image, k + 1, layout.length);
}

// The three clients of most cases; the second holds bytes that no text column would
// take (NUL, and bytes that Windows-1252 leaves undefined).
Bytes Client(const std::string& code, const std::string& surname) {
  return Record(Clientes(), {code, "Ana", surname, "Gato", "01/02/2026", "notas"});
}
Bytes OddClient() {
  Bytes record = Client("2", "Odd");
  for (uint8_t byte : {0x00, 0x81, 0x8D, 0x8F, 0x90, 0x9D}) record[90 + byte % 30] = byte;
  return record;
}
std::vector<Bytes> ThreeClients() { return {Client("1", "Pérez"), OddClient(), Client("3", "Zúñiga")}; }

class StoreContract : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override { bench_ = MakeBench(GetParam()); }

  Store& store() { return bench_->store(); }
  Records ReadAll(const RecordLayout& layout) {
    Records records;
    const Outcome status = store().ReadAll(layout, &records);
    EXPECT_TRUE(status.ok()) << status.ToString();
    return records;
  }
  // The records as listed: their bytes, and each ref's number its place from 1.
  void ExpectListed(const RecordLayout& layout, const std::vector<Bytes>& expected) {
    const Records records = ReadAll(layout);
    EXPECT_EQ(records.image, Join(expected));
    EXPECT_EQ(records.count, static_cast<int32_t>(expected.size()));
    ASSERT_EQ(records.refs.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(records.refs[k].number, static_cast<int32_t>(k + 1));
  }

  std::unique_ptr<Bench> bench_;
};

INSTANTIATE_TEST_SUITE_P(BothStores, StoreContract, ::testing::Values(Kind::kFolder, Kind::kServer),
                         [](const ::testing::TestParamInfo<Kind>& p) {
                           return p.param == Kind::kFolder ? "Folder" : "Server";
                         });

// Every call that reads makes a missing file, empty, as opening a data file does;
// asking whether it exists does not.
TEST_P(StoreContract, AMissingFileIsMadeEmptyByReadingAndOnlyByReading) {
  storage::RegistroVenta venta;
  venta.NumFactura.Assign("keep");
  bool flag = false;
  Records records;
  struct Case {
    const RecordLayout& layout;
    std::function<Outcome(Store&)> read;
    bool lists;  // gives the records
  };
  const Case cases[] = {
      {Clientes(), [&](Store& s) { return s.ReadAll(Clientes(), &records); }, true},
      {Productos(), [&](Store& s) { return s.SortAndReadAll(Productos(), &records).outcome; }, true},
      {Proveedores(),
       [&](Store& s) {
         return s.Visit(
             Proveedores(), [](std::span<const uint8_t>) { FAIL(); }, &flag);
       },
       false},
      {Ventas(), [&](Store& s) { return s.LastSale(&venta); }, false},
  };
  DataFiles expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout.file_name);
    bool exists = true;
    ASSERT_OK(store().Exists(c.layout, &exists));
    EXPECT_FALSE(exists);
    records = Records{{1}, 1, {{1, 0, 0}}};  // whatever a caller's variable held before
    ASSERT_OK(c.read(store()));
    ASSERT_OK(store().Exists(c.layout, &exists));
    EXPECT_TRUE(exists);
    if (c.lists) {
      EXPECT_TRUE(records.image.empty());
      EXPECT_EQ(records.count, 0);
      EXPECT_TRUE(records.refs.empty());
    }
    expected[c.layout.file_name] = {};
  }
  EXPECT_EQ(venta.NumFactura.Text(), "keep      ");
  bool exists = true;
  ASSERT_OK(store().Exists(Detalle(), &exists));
  EXPECT_FALSE(exists);
  EXPECT_EQ(bench_->Data(), expected);
}

TEST_P(StoreContract, AnEmptyFileHasNoRecords) {
  bench_->Seed({{"clientes.dat", {}}, {"ventas.dat", {}}});
  bool exists = false;
  ASSERT_OK(store().Exists(Clientes(), &exists));
  EXPECT_TRUE(exists);
  ExpectListed(Clientes(), {});
  bool shown = false;
  ASSERT_OK(store().Visit(
      Clientes(), [](std::span<const uint8_t>) { FAIL(); }, &shown));
  EXPECT_TRUE(shown);
  storage::RegistroVenta venta;
  venta.NumFactura.Assign("keep");
  ASSERT_OK(store().LastSale(&venta));
  EXPECT_EQ(venta.NumFactura.Trimmed(), "keep");
  EXPECT_EQ(bench_->Data(), (DataFiles{{"clientes.dat", {}}, {"ventas.dat", {}}}));
}

TEST_P(StoreContract, RecordsAreReadAndVisitedInFileOrderByteForByte) {
  bench_->Seed({{"clientes.dat", Join(ThreeClients())}});
  ExpectListed(Clientes(), ThreeClients());
  Records records = ReadAll(Clientes());
  for (int32_t k = 0; k < records.count; ++k) {
    RecordRef ref = records.refs[static_cast<size_t>(k)];
    Bytes record;
    ASSERT_OK(store().Read(Clientes(), &ref, &record));
    EXPECT_EQ(record, ThreeClients()[static_cast<size_t>(k)]) << "record " << k + 1;
    EXPECT_EQ(ref.number, k + 1);
  }
  std::vector<Bytes> visited;
  bool shown = false;
  ASSERT_OK(store().Visit(
      Clientes(), [&](std::span<const uint8_t> r) { visited.emplace_back(r.begin(), r.end()); }, &shown));
  EXPECT_TRUE(shown);
  EXPECT_EQ(visited, ThreeClients());
  EXPECT_EQ(bench_->Data(), (DataFiles{{"clientes.dat", Join(ThreeClients())}}));
}

TEST_P(StoreContract, AppendAddsTheRecordLastAndMakesAMissingFile) {
  bench_->Seed({{"clientes.dat", Join({Client("1", "Pérez")})}});
  const Bytes line = Record(Detalle(), {"7", "Vacuna", "2"});
  ASSERT_OK(store().Append(Detalle(), line));
  ASSERT_OK(store().Append(Clientes(), OddClient()));
  ASSERT_OK(store().Append(Clientes(), Client("3", "Zúñiga")));
  ExpectListed(Clientes(), ThreeClients());
  EXPECT_EQ(bench_->Data(), (DataFiles{{"clientes.dat", Join(ThreeClients())}, {"detalleventas.dat", line}}));
}

// A catalog takes records up to the most that its list can show, and one more is refused
// before anything is written; the sales and their lines, never listed whole, take more.
TEST_P(StoreContract, ACatalogTakesNoMoreRecordsThanItsListCanShow) {
  const int32_t most = storage::kMostCatalogRecords;
  struct Case {
    const RecordLayout& layout;
    bool limited;
  } const cases[] = {{Clientes(), true}, {Productos(), true}, {Proveedores(), true}, {Ventas(), false}};
  DataFiles seed;
  for (const Case& c : cases) {
    Bytes one = Record(c.layout, {"1", "Alfa"});
    Bytes image;
    for (int32_t k = 1; k < most; ++k) image.insert(image.end(), one.begin(), one.end());
    seed[c.layout.file_name] = image;
  }
  bench_->Seed(seed);
  DataFiles expected = seed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout.file_name);
    const Bytes last = Record(c.layout, {"2", "Zulu"});
    Bytes& file = expected[c.layout.file_name];
    ASSERT_OK(store().Append(c.layout, last));
    file.insert(file.end(), last.begin(), last.end());
    const Outcome refused = store().Append(c.layout, last).outcome;
    if (!c.limited) {
      ASSERT_OK(refused);
      file.insert(file.end(), last.begin(), last.end());
      continue;
    }
    EXPECT_TRUE(refused.catalog_full()) << refused.ToString();
    EXPECT_EQ(refused.file(), c.layout.file_name);
    EXPECT_EQ(refused.most_records(), most);
    EXPECT_EQ(ReadAll(c.layout).count, most);
  }
  EXPECT_EQ(bench_->Data(), expected);
}

TEST_P(StoreContract, OverwriteReplacesTheRecordOfItsRefAndTheRefThenStandsForTheNewOne) {
  bench_->Seed({{"clientes.dat", Join(ThreeClients())}});
  RecordRef ref = ReadAll(Clientes()).refs[1];
  const Bytes first = Client("2", "Primera");
  const Bytes second = Client("2", "Segunda");
  ASSERT_OK(store().Overwrite(Clientes(), &ref, first));
  Bytes read;
  ASSERT_OK(store().Read(Clientes(), &ref, &read));
  EXPECT_EQ(read, first);
  // A desk edits the same entry twice without listing again.
  ASSERT_OK(store().Overwrite(Clientes(), &ref, second));
  EXPECT_EQ(ref.number, 2);
  ExpectListed(Clientes(), {Client("1", "Pérez"), second, Client("3", "Zúñiga")});
  EXPECT_EQ(bench_->Data(), (DataFiles{{"clientes.dat", Join({Client("1", "Pérez"), second, Client("3", "Zúñiga")})}}));
}

// The question sees the record its ref stands for; "no" leaves everything as it was,
// "yes" drops it and the records after it move up one place.
TEST_P(StoreContract, DeleteDropsTheRecordOnlyWhenTheQuestionSaysYes) {
  std::vector<Bytes> model;
  for (int k = 1; k <= 5; ++k) model.push_back(Record(Productos(), {std::to_string(k), "Prod " + std::to_string(k)}));
  bench_->Seed({{"productos.dat", Join(model)}});
  for (size_t place : {size_t{1}, size_t{3}, size_t{0}, size_t{1}, size_t{0}}) {
    SCOPED_TRACE("record " + std::to_string(place + 1) + " of " + std::to_string(model.size()));
    const RecordRef ref = ReadAll(Productos()).refs[place];
    for (bool yes : {false, true}) {
      Bytes asked;
      const store::WriteResult deletion = store().Delete(Productos(), ref, [&](std::span<const uint8_t> record) {
        asked.assign(record.begin(), record.end());
        return yes;
      });
      ASSERT_OK(deletion);
      EXPECT_EQ(asked, model[place]);
      EXPECT_EQ(deletion.confirmed, yes);
      if (yes) model.erase(model.begin() + static_cast<ptrdiff_t>(place));
      ExpectListed(Productos(), model);
    }
  }
  EXPECT_TRUE(model.empty());
  EXPECT_EQ(bench_->Data(), (DataFiles{{"productos.dat", {}}}));
}

TEST_P(StoreContract, LastSaleIsTheLastRecordOfTheSales) {
  const std::vector<Bytes> sales = {Record(Ventas(), {"1", "01/01/2026"}), Record(Ventas(), {"2", "02/01/2026"}),
                                    Record(Ventas(), {"3", "03/01/2026", "9", "Efectivo", "12,50"})};
  bench_->Seed({{"ventas.dat", Join(sales)}});
  storage::RegistroVenta venta;
  ASSERT_OK(store().LastSale(&venta));
  EXPECT_EQ(Bytes(storage::RecordBytes(venta).begin(), storage::RecordBytes(venta).end()), sales[2]);
}

// Several files as they stood at one moment, in the order asked, byte for byte; a file
// that is not there reads as no records and stays not there.
TEST_P(StoreContract, ReadTogetherGivesEachFileAskedForAndMakesNone) {
  const std::vector<Bytes> sales = {Record(Ventas(), {"1", "01/01/2026", "1", "Efectivo", "5"}),
                                    Record(Ventas(), {"2", "02/01/2026", "2",
                                                      "D\xE9"
                                                      "bito",
                                                      "12,50"})};
  bench_->Seed({{"ventas.dat", Join(sales)}, {"clientes.dat", Join(ThreeClients())}, {"productos.dat", {}}});
  const DataFiles before = bench_->Data();
  std::vector<Records> read = {Records{{1}, 1, {{1, 0, 0}}}};  // whatever a caller's variable held before
  ASSERT_OK(store().ReadTogether({&Detalle(), &Clientes(), &Ventas(), &Productos()}, &read));
  ASSERT_EQ(read.size(), 4u);
  const std::vector<std::vector<Bytes>> expected = {{}, ThreeClients(), sales, {}};
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read[i].image, Join(expected[i]));
    EXPECT_EQ(read[i].count, static_cast<int32_t>(expected[i].size()));
    EXPECT_TRUE(read[i].refs.empty());
  }
  EXPECT_EQ(bench_->Data(), before);
  bool exists = true;
  ASSERT_OK(store().Exists(Detalle(), &exists));
  EXPECT_FALSE(exists);
}

// The sales and their lines may hold far more records than a catalog: read whole, in
// the order of the file, across the parts in which a server hands them over.
TEST_P(StoreContract, ReadTogetherReadsMoreRecordsThanACatalogHolds) {
  constexpr int kSales = storage::kMostCatalogRecords + 5000;
  Bytes sales;
  Bytes lines;
  for (int k = 1; k <= kSales; ++k) {
    const std::string number = std::to_string(k);
    const Bytes sale = Record(Ventas(), {number, "03/01/2027", std::to_string(k % 97), "Efectivo", number + ".5"});
    sales.insert(sales.end(), sale.begin(), sale.end());
    for (int line = 0; line < 2; ++line) {
      const Bytes record = Record(Detalle(), {number, "Producto" + std::to_string(line), std::to_string(k % 7)});
      lines.insert(lines.end(), record.begin(), record.end());
    }
  }
  bench_->Seed({{"ventas.dat", sales}, {"detalleventas.dat", lines}});
  std::vector<Records> read;
  ASSERT_OK(store().ReadTogether({&Ventas(), &Detalle()}, &read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].count, kSales);
  EXPECT_EQ(read[1].count, 2 * kSales);
  EXPECT_TRUE(read[0].image == sales) << "the sales differ";
  EXPECT_TRUE(read[1].image == lines) << "the lines differ";
}

// Random catalog records, with few distinct names so that many keys are equal: names
// with accented letters and bytes that Windows-1252 leaves undefined, and the other
// fields any bytes at all.
Bytes RandomCatalog(const RecordLayout& layout, int count, std::mt19937& random) {
  using namespace std::string_literals;
  static const std::vector<std::string> names = {"P\xE9rez",
                                                 "perez",
                                                 "Perez",
                                                 "\xD1"
                                                 "and\xFA",
                                                 "",
                                                 "Zoe",
                                                 "zoe",
                                                 "\xC1lvarez",
                                                 "\x81\x8D",
                                                 "a\x9D",
                                                 "\x8F\x90",
                                                 "Perez\x00"s};
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<size_t> pick(0, names.size() - 1);
  const storage::FieldInfo& key = layout.fields[layout.name_field];
  Bytes image;
  for (int k = 0; k < count; ++k) {
    Bytes record(layout.length);
    for (uint8_t& b : record) b = static_cast<uint8_t>(byte(random));
    const std::string& name = names[pick(random)];
    std::fill_n(record.begin() + static_cast<ptrdiff_t>(key.offset), key.width, ' ');
    std::copy(name.begin(), name.end(), record.begin() + static_cast<ptrdiff_t>(key.offset));
    image.insert(image.end(), record.begin(), record.end());
  }
  return image;
}

// The order that the folder's own sort leaves: OrdenarArchivo on a folder in memory.
Bytes SortedByTheFileMode(const RecordLayout& layout, const Bytes& image) {
  testing_support::InMemoryFileSystem fs;
  fs.Put(layout.file_name, image);
  Bytes after;
  EXPECT_TRUE(storage::OrdenarArchivo(fs, layout.file_name, "temp.tmp", layout, &after).ok());
  return after;
}

// The catalogs' sort: exactly the order of the file mode's exchange sort, equal keys
// included; each ref then stands for the record at its place.
TEST_P(StoreContract, SortAndReadAllLeavesTheOrderOfTheFileModesSort) {
  std::mt19937 random(17);
  for (int round = 0; round < 4; ++round) {
    if (round > 0) {
      bench_.reset();  // its scratch folder goes before the next one comes
      bench_ = MakeBench(GetParam());
    }
    const int sizes[] = {0, 1, 2, 7, 40};
    DataFiles seed;
    for (const RecordLayout* layout : {&Clientes(), &Productos(), &Proveedores()}) {
      seed[layout->file_name] = RandomCatalog(*layout, sizes[(round + seed.size()) % 5], random);
    }
    bench_->Seed(seed);
    DataFiles expected;
    for (const RecordLayout* layout : {&Clientes(), &Productos(), &Proveedores()}) {
      SCOPED_TRACE(std::string(layout->file_name) + ", round " + std::to_string(round));
      const Bytes& image = seed[layout->file_name];
      const storage::FieldInfo& key = layout->fields[layout->name_field];
      const Bytes sorted = SortedByTheFileMode(*layout, image);
      ASSERT_EQ(sorted, testing_support::ExchangeSorted(image, layout->length, {key.offset, key.width}));
      for (int pass = 0; pass < 2; ++pass) {  // the second finds it sorted
        Records records;
        ASSERT_OK(store().SortAndReadAll(*layout, &records));
        EXPECT_EQ(records.image, sorted);
        ASSERT_EQ(records.count * static_cast<int32_t>(layout->length), static_cast<int32_t>(sorted.size()));
        for (int32_t k = 0; k < records.count; ++k) {
          RecordRef ref = records.refs[static_cast<size_t>(k)];
          EXPECT_EQ(ref.number, k + 1);
          Bytes record;
          ASSERT_OK(store().Read(*layout, &ref, &record));
          EXPECT_EQ(record, RecordAt(records, k, *layout));
        }
      }
      expected[layout->file_name] = sorted;
    }
    EXPECT_EQ(bench_->Data(), expected);
  }
}

// ---------------------------------------------------------------------------------------
// The same calls on both stores, side by side: the data after them compared as files.

class BothStores : public ::testing::Test {
 protected:
  FolderBench folder_;
  ServerBench server_;
  Bench* benches_[2] = {&folder_, &server_};

  void Seed(const DataFiles& files) {
    for (Bench* bench : benches_) bench->Seed(files);
  }
  void ExpectSameData(const std::string& context) {
    const DataFiles in_folder = folder_.Data();
    EXPECT_EQ(server_.Data(), in_folder) << context;
  }
};

// A sale changes the three files exactly as the folder's sale does: the sale appended,
// its lines appended, the stock of its products (a product named twice, and one that is
// not in the catalog) rewritten in place.
TEST_F(BothStores, ASaleChangesTheThreeFilesAsTheFolderDoes) {
  testing_support::SampleSale sample;
  Seed({{"ventas.dat", sample.ventas_before()}, {"productos.dat", sample.productos_before()}});
  SaleWrite second;
  second.venta =
      storage::RecordFromBytes<storage::RegistroVenta>(Record(Ventas(), {"3", "23/12/2026", "", "Tarjeta", "9"}));
  for (const auto& [product, quantity] : std::vector<std::pair<std::string, std::string>>{
           {"Collar", "1"}, {"Vacuna", "3"}, {"Collar", "2"}, {"Nada", "1"}}) {
    second.lines.push_back(
        storage::RecordFromBytes<storage::RegistroDetalleVenta>(Record(Detalle(), {"3", product, quantity})));
    second.stock.push_back({product, quantity});
  }
  for (const SaleWrite* sale : std::vector<const SaleWrite*>{&sample.sale(), &second}) {
    for (Bench* bench : benches_) {
      const SaleResult result = bench->store().RecordSale(*sale);
      ASSERT_TRUE(result.status.ok()) << result.status.ToString();
      EXPECT_TRUE(result.renumbered_as.empty()) << result.renumbered_as;
      EXPECT_FALSE(result.recorded_after_lost_answer);
    }
    ExpectSameData("after invoice " + sale->venta.NumFactura.Trimmed());
  }
  EXPECT_EQ(folder_.Data().at("detalleventas.dat").size(), 6u * 27);
}

TEST_F(BothStores, TheFirstSaleOfAllMakesTheSalesFiles) {
  Seed({{"productos.dat", Record(Productos(), {"1", "Vacuna", "3", "10"})}});
  SaleWrite sale;
  sale.venta.NumFactura.Assign("1");
  sale.venta.Total.Assign("6");
  sale.lines.push_back(
      storage::RecordFromBytes<storage::RegistroDetalleVenta>(Record(Detalle(), {"1", "Vacuna", "2"})));
  sale.stock.push_back({"Vacuna", "2"});
  for (Bench* bench : benches_) {
    const SaleResult result = bench->store().RecordSale(sale);
    ASSERT_TRUE(result.status.ok()) << result.status.ToString();
  }
  ExpectSameData("after the first sale");
}

// A catalog that holds more records than a list can show (brought in before the limit
// was kept, or written by another program) is listed, sorted, sold from and deleted
// from on the server exactly as in the folder, whose record files count in 32 bits.
TEST_F(BothStores, ACatalogPastTheListsLimitIsUsedAsTheFolderUsesIt) {
  const int32_t most = storage::kMostCatalogRecords;
  const RecordLayout& layout = Productos();
  std::vector<Bytes> products;
  for (int32_t k = 1; k <= most; ++k) {
    products.push_back(Record(layout, {std::to_string(k), k % 2 ? "Vacuna" : "Collar", "3", "10"}));
  }
  Seed({{"productos.dat", Join(products)}});
  // Three records more, past the limit: in the folder appended to the file, on the
  // server copied in by its owner as rows after the last.
  const int32_t past = 3;
  std::vector<Bytes> more(products.begin(), products.begin() + past);
  Bytes grown = Join(products);
  for (const Bytes& record : more) grown.insert(grown.end(), record.begin(), record.end());
  testing_support::WriteBytes("productos.dat", grown);
  std::string columns;
  for (const std::string& column : server::ColumnsOf(layout)) columns += ", " + column;
  testing_support::PgSession owner(server_.database().owner_conninfo());
  ASSERT_TRUE(owner.Exec("INSERT INTO productos (pos" + columns + ") SELECT pos + " + std::to_string(most) + columns +
                         " FROM productos WHERE pos <= " + std::to_string(past)))
      << owner.error();
  ExpectSameData("grown past the limit");

  for (Bench* bench : benches_) {
    Store& s = bench->store();
    Records records;
    ASSERT_OK(s.ReadAll(layout, &records));
    EXPECT_EQ(records.count, most + past);
    ASSERT_OK(s.SortAndReadAll(layout, &records));
    ASSERT_EQ(records.count, most + past);
    SaleWrite sale;
    sale.venta.NumFactura.Assign("1");
    sale.stock.push_back({"Vacuna", "1"});
    const SaleResult sold = s.RecordSale(sale);
    ASSERT_TRUE(sold.status.ok()) << sold.status.ToString();
    const store::WriteResult deletion = s.Delete(layout, records.refs.back(), [](auto) { return true; });
    ASSERT_OK(deletion);
    EXPECT_TRUE(deletion.confirmed);
    int32_t visited = 0;
    bool shown = false;
    ASSERT_OK(s.Visit(
        layout, [&](std::span<const uint8_t>) { ++visited; }, &shown));
    EXPECT_EQ(visited, most + past - 1);
    // Still past the limit: no record more.
    EXPECT_TRUE(s.Append(layout, products.front()).outcome.catalog_full());
  }
  ExpectSameData("after a listing, a sale and a deletion");
}

// A seeded random run of what the catalog windows do (add, change, delete with either
// answer, sort and list), each step on both stores with the refs of its own last
// listing: the listings, and the data at the end, the same.
TEST_F(BothStores, ARandomRunOfCatalogActionsLeavesTheSameFiles) {
  std::mt19937 random(4242);
  const RecordLayout& layout = Proveedores();
  Seed({{"proveedores.dat", RandomCatalog(layout, 6, random)}});
  Records listed[2];
  for (int b = 0; b < 2; ++b) ASSERT_OK(benches_[b]->store().ReadAll(layout, &listed[b]));
  for (int step = 0; step < 120; ++step) {
    const int action = std::uniform_int_distribution<int>(0, 4)(random);
    const Bytes record = RandomCatalog(layout, 1, random);
    const size_t place =
        listed[0].count ? std::uniform_int_distribution<size_t>(0, listed[0].refs.size() - 1)(random) : 0;
    const std::string context = "step " + std::to_string(step) + ", action " + std::to_string(action);
    for (int b = 0; b < 2; ++b) {
      Store& s = benches_[b]->store();
      if (action == 0 || listed[b].count == 0) {
        ASSERT_OK(s.Append(layout, record));
      } else if (action == 1) {
        ASSERT_OK(s.Overwrite(layout, &listed[b].refs[place], record));
      } else if (action == 2 || action == 3) {
        ASSERT_OK(s.Delete(layout, listed[b].refs[place], [&](auto) { return action == 2; }));
      }
      if (action == 4) {
        ASSERT_OK(s.SortAndReadAll(layout, &listed[b]));
      } else {
        ASSERT_OK(s.ReadAll(layout, &listed[b]));
      }
    }
    ASSERT_EQ(listed[1].image, listed[0].image) << context;
    ASSERT_EQ(listed[1].count, listed[0].count) << context;
  }
  ExpectSameData("after the run");
}

}  // namespace
}  // namespace store
