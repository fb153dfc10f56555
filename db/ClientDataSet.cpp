// TClientDataSet: loading a packet file into the engine, and the order
// setting shared by IndexFieldNames and IndexName.
#include "db/ClientDataSet.h"

#include <new>

#include "classes/TypeInfo.h"
#include "db/EngineLoader.h"
#include "rtl/Consts.h"
#include "rtl/Exceptions.h"

namespace {

const TRegisterClass<TClientDataSet, TDataSet> ClientDataSetClass(
    "TClientDataSet", [](TClassBuilder<TClientDataSet>& c) {
      c.Collection("Aggregates", &TClientDataSet::Aggregates);
      c.Collection("IndexDefs", &TClientDataSet::IndexDefsCollection)
          .Stored([](const TClientDataSet& t) { return t.IndexDefsCollection()->Count() > 0; });
      c.String("IndexFieldNames", &TClientDataSet::IndexFieldNames,
               &TClientDataSet::SetIndexFieldNames);
      c.String("IndexName", &TClientDataSet::IndexName, &TClientDataSet::SetIndexName);
      c.Collection("Params", &TClientDataSet::Params);
    });

// "A;B" as names; empty parts are skipped.
std::vector<AnsiString> SplitFieldNames(const AnsiString& names) {
  std::vector<AnsiString> result;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == AnsiString::npos) end = names.size();
    if (end > start) result.push_back(names.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

AnsiString JoinFieldNames(const std::vector<engine::FieldDesc>& fields,
                          const std::vector<int>& numbers) {
  AnsiString names;
  for (int number : numbers) {
    if (number < 0 || number >= static_cast<int>(fields.size())) continue;
    if (!names.empty()) names += ';';
    names += fields[number].Name;
  }
  return names;
}

}  // namespace

TClientDataSet::TClientDataSet(TComponent* owner) : TDataSet(owner) {}

TClientDataSet::~TClientDataSet() {
  try {
    Close();
  } catch (...) {
    // A link's error cannot leave a destructor; the table is closed anyway.
  }
}

void TClientDataSet::LoadFromFile(const AnsiString& fileName) {
  Close();
  try {
    // The file stays open, and locked, until the table is open and every
    // link has heard of it, or until the error that stopped it goes on.
    TPacketFile file(fileName);
    Packet_ = file.ReadAll();
    struct ReleasePacket {
      TMemoryBlock& block;
      ~ReleasePacket() { block = {}; }
    } release{Packet_};
    Open();
  } catch (const std::bad_alloc&) {
    // Memory ran out in the dataset's own part of the loading (the engine
    // raises its own error); the table is closed again by now.
    throw EOutOfMemory(rtlconsts::SOutOfMemory);
  }
}

engine::ITable* TClientDataSet::InternalOpen() {
  // Without a provider, the packet being loaded is the only source of data.
  if (Packet_.Size == 0) DatabaseError(rtlconsts::SMissingDataPacket);
  engine::IRecordEngine& engine = LoadRecordEngine();
  Data_ = engine.OpenPacket(Packet_.Data.get(), Packet_.Size);
  Packet_ = {};
  TakeIndexDefs();
  return Data_.get();
}

void TClientDataSet::InternalPrepare() {
  if (OrderKind_ != TOrderKind::Default) ApplyOrder(OrderKind_, OrderText_);
}

void TClientDataSet::InternalClose() { Data_.reset(); }

// The packet's own indexes join the definitions; those already defined, by
// name, stay as they are.
void TClientDataSet::TakeIndexDefs() {
  const auto& fields = Data_->Fields();
  for (const engine::IndexDesc& index : Data_->Indexes()) {
    if (index.Name.empty() || IndexDefs_.IndexOf(index.Name) >= 0) continue;
    TIndexDef* def = IndexDefs_.AddIndexDef();
    def->SetName(index.Name);
    def->SetFields(JoinFieldNames(fields, index.Fields));
    def->SetDescFields(JoinFieldNames(fields, index.DescFields));
  }
}

const AnsiString& TClientDataSet::IndexFieldNames() const {
  static const AnsiString none;
  return OrderKind_ == TOrderKind::FieldList ? OrderText_ : none;
}

void TClientDataSet::SetIndexFieldNames(const AnsiString& fieldNames) {
  SetOrder(fieldNames.empty() ? TOrderKind::Default : TOrderKind::FieldList, fieldNames);
}

const AnsiString& TClientDataSet::IndexName() const {
  static const AnsiString none;
  return OrderKind_ == TOrderKind::Named ? OrderText_ : none;
}

void TClientDataSet::SetIndexName(const AnsiString& indexName) {
  SetOrder(indexName.empty() ? TOrderKind::Default : TOrderKind::Named, indexName);
}

void TClientDataSet::SetOrder(TOrderKind kind, const AnsiString& text) {
  if (kind == OrderKind_ && text == OrderText_) return;
  if (!Active()) {
    OrderKind_ = kind;
    OrderText_ = text;
    return;
  }
  try {
    ApplyOrder(kind, text);
  } catch (...) {
    // A re-order that fails leaves the default order, whatever was before.
    OrderKind_ = TOrderKind::Default;
    OrderText_.clear();
    Table()->SetDefaultOrder();
    Resync(false);
    throw;
  }
  OrderKind_ = kind;
  OrderText_ = text;
  Resync(false);
}

void TClientDataSet::ApplyOrder(TOrderKind kind, const AnsiString& text) {
  engine::ITable* table = Table();
  switch (kind) {
    case TOrderKind::Default:
      table->SetDefaultOrder();
      return;
    case TOrderKind::FieldList:
      table->SetFieldOrder(FieldNumbers(text));
      return;
    case TOrderKind::Named:
      // An index the engine already holds is used as it is; otherwise it is
      // built from its definition at this first use.
      if (table->HasIndex(text)) {
        table->SelectIndex(text, {}, {});
        return;
      }
      if (TIndexDef* def = IndexDefs_.Find(text)) {
        table->SelectIndex(def->Name(), FieldNumbers(def->Fields()),
                           FieldNumbers(def->DescFields()));
        return;
      }
      DatabaseError(Format(rtlconsts::SIndexNotFound, {text}));
  }
}

std::vector<int> TClientDataSet::FieldNumbers(const AnsiString& fieldNames) const {
  std::vector<int> numbers;
  for (const AnsiString& name : SplitFieldNames(fieldNames)) {
    TField* field = FieldByName(name);
    if (field->FieldNo() <= 0) DatabaseError(rtlconsts::SFieldIndexError);
    numbers.push_back(field->FieldNo() - 1);
  }
  return numbers;
}
