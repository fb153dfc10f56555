// TClientDataSet: loading a packet file into the engine, and the order
// setting shared by IndexFieldNames and IndexName.
#include "db/ClientDataSet.h"

#include <algorithm>
#include <new>

#include "classes/TypeInfo.h"
#include "db/EngineLoader.h"
#include "rtl/Consts.h"
#include "rtl/Exceptions.h"
#include "rtl/FormatSettings.h"
#include "rtl/ScopeExit.h"

namespace {

// A mapping of the file has its pages let go as they are read.
std::unique_ptr<engine::ITable> OpenContent(engine::IRecordEngine& engine, const TFileContent& content,
                                            const char* data, size_t size) {
  return content.Mapped() ? engine.OpenMappedPacket(data, size) : engine.OpenPacket(data, size);
}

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

// The same fields in the same places: the fields in use fit the new table.
bool SameFields(const std::vector<engine::FieldDesc>& a, const std::vector<engine::FieldDesc>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.Name == y.Name && x.Type == y.Type && x.Size == y.Size && x.Attributes == y.Attributes &&
           x.Precision == y.Precision && x.Decimals == y.Decimals && x.SubType == y.SubType;
  });
}

// Equal as stored: the same kind of field on both sides, so every member
// counts; two empty values are equal whatever they hold.
bool SameValue(const engine::Value& a, const engine::Value& b) {
  if (a.IsNull || b.IsNull) return a.IsNull == b.IsNull;
  const bool sameFloat = a.Float == b.Float || (a.Float != a.Float && b.Float != b.Float);
  return a.Int == b.Int && sameFloat && a.Bytes == b.Bytes;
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
  ReadFile(fileName, {});
}

void TClientDataSet::ReloadFromFile(const AnsiString& fileName, const TFieldsChangeEvent& fieldsChanging) {
  ReadFile(fileName, fieldsChanging);
}

void TClientDataSet::ReadFile(const AnsiString& fileName, const TFieldsChangeEvent& fieldsChanging) {
  try {
    // The file stays open, and locked, until the new records are in place
    // and every link has heard of them, or until the error that stopped
    // them goes on.
    TPacketFile file(fileName);
    std::unique_ptr<engine::ITable> fresh = OpenPacket(file.ReadAll());
    if (Active()) TakeFresh(std::move(fresh), fieldsChanging);
    else OpenOn(std::move(fresh));
  } catch (const std::bad_alloc&) {
    // Memory ran out in the dataset's own part of the loading (the engine
    // raises its own error); what was open stays as it was.
    throw EOutOfMemory(rtlconsts::SOutOfMemory);
  }
}

std::unique_ptr<engine::ITable> TClientDataSet::OpenPacket(TFileContent packet) const {
  // Without a provider, the file's packet is the only source of data, and
  // without one the engine is not even loaded.
  if (packet.Size() == 0) DatabaseError(rtlconsts::SMissingDataPacket);
  engine::IRecordEngine& engine = LoadRecordEngine();
  // Taken only once the read is known whole: a table read from a file that
  // changed meanwhile goes with the error.
  std::unique_ptr<engine::ITable> table;
  packet.Read([&](const char* data, size_t size) { engine.CheckPacketStart(data, size); },
              [&](const char* data, size_t size) { table = OpenContent(engine, packet, data, size); });
  return table;
}

void TClientDataSet::OpenOn(std::unique_ptr<engine::ITable> table) {
  Fresh_ = std::move(table);
  const TScopeExit release([this] { Fresh_.reset(); });
  Open();
}

engine::ITable* TClientDataSet::InternalOpen() {
  if (!Fresh_) DatabaseError(rtlconsts::SMissingDataPacket);
  Data_ = std::move(Fresh_);
  TakeIndexDefs(*Data_);
  return Data_.get();
}

// What "the same record" is after a re-read is decided in FindCurrentRecord.
// When the links cannot take the new fields as they stand (a field a
// control is bound to is gone even after `fieldsChanging` had its say, or a
// link never heard that the table opened, as after a start whose binding
// failed), the table is closed and opened again on the new records in the
// default order, as a start opens it, so the same error and the same window
// follow.
void TClientDataSet::TakeFresh(std::unique_ptr<engine::ITable> fresh,
                               const TFieldsChangeEvent& fieldsChanging) {
  TFieldDefs defs;
  defs.Assign(fresh->Fields());
  const bool sameFields = SameFields(fresh->Fields(), Table()->Fields());
  if (!sameFields) {
    if (!OrderFieldsIn(defs)) {
      OrderKind_ = TOrderKind::Default;
      OrderText_.clear();
    }
    if (fieldsChanging) fieldsChanging(defs, false);
  }
  if (!LinksCanTake(defs)) {
    if (fieldsChanging) fieldsChanging(defs, true);
    Close();
    OrderKind_ = TOrderKind::Default;
    OrderText_.clear();
    OpenOn(std::move(fresh));
    return;
  }
  ApplyOrder(*fresh, defs, OrderKind_, OrderText_);
  std::vector<TCondition> conditions = ConditionsFor(defs);
  ApplyConditions(*fresh, defs, conditions);
  fresh->SetRecNo(FindCurrentRecord(*fresh));
  TakeIndexDefs(*fresh);
  Conditions_.swap(conditions);
  Data_.swap(fresh);
  ReplaceTable(Data_.get(), sameFields);
}

// The same record is the first record, in the order in force, whose values
// equal the current record's in every field the two tables share (same name,
// same kind); with none such, or no field shared, the record that now
// stands at the current record's position, or the last.
int TClientDataSet::FindCurrentRecord(engine::ITable& fresh) const {
  const engine::ITable& old = *Table();
  if (old.RecordCount() == 0) return 1;
  const int position = std::min(old.RecNo(), fresh.RecordCount());
  const std::vector<engine::FieldDesc>& oldFields = old.Fields();
  const std::vector<engine::FieldDesc>& freshFields = fresh.Fields();
  const engine::ITable::RowId current = old.RowAt(old.RecNo());
  struct TShared {
    int Fresh;
    engine::Value Value;
  };
  std::vector<TShared> shared;
  for (size_t o = 0; o < oldFields.size(); ++o) {
    const auto match = std::find_if(freshFields.begin(), freshFields.end(), [&](const engine::FieldDesc& f) {
      return f.Type == oldFields[o].Type && SameText(f.Name, oldFields[o].Name);
    });
    if (match == freshFields.end()) continue;
    shared.push_back({static_cast<int>(match - freshFields.begin()), old.GetValue(current, static_cast<int>(o))});
  }
  if (shared.empty()) return position;
  // The engine's own search, which reads its storage without a call per
  // record, finds the first record equal in one text field: no record before
  // it can be equal in all; the rest of the fields decide from there on.
  int from = 1;
  for (const TShared& s : shared) {
    if (freshFields[s.Fresh].Type != engine::FieldType::String || s.Value.IsNull) continue;
    if (!fresh.Locate(s.Fresh, s.Value.Bytes, 0, FormatSettings())) return position;
    from = fresh.RecNo();
    break;
  }
  for (int recNo = from; recNo <= fresh.RecordCount(); ++recNo) {
    const engine::ITable::RowId row = fresh.RowAt(recNo);
    const bool same = std::all_of(shared.begin(), shared.end(), [&](const TShared& s) {
      return SameValue(fresh.GetValue(row, s.Fresh), s.Value);
    });
    if (same) return recNo;
  }
  return position;
}

void TClientDataSet::InternalPrepare() {
  if (OrderKind_ != TOrderKind::Default) ApplyOrder(*Table(), FieldDefs(), OrderKind_, OrderText_);
  Conditions_ = ConditionsFor(FieldDefs());
  if (!Conditions_.empty()) ApplyConditions(*Table(), FieldDefs(), Conditions_);
}

bool TClientDataSet::TakesCondition(const TField& field) {
  switch (field.DataType()) {
    case TFieldType::ftMemo:
    case TFieldType::ftBlob:
    case TFieldType::ftDataSet:
    case TFieldType::ftUnknown:
      return false;
    default:
      return field.FieldNo() > 0;
  }
}

int TClientDataSet::AllRecordCount() const { return Active() ? Table()->AllRecordCount() : 0; }

std::vector<TClientDataSet::TCondition> TClientDataSet::ConditionsFor(const TFieldDefs& defs) const {
  std::vector<TCondition> kept;
  for (const TCondition& c : Conditions_)
    if (defs.IndexOf(c.FieldName) >= 0) kept.push_back(c);
  return kept;
}

void TClientDataSet::ApplyConditions(engine::ITable& table, const TFieldDefs& defs,
                                     const std::vector<TCondition>& conditions) const {
  std::vector<engine::Condition> onFields;
  for (const TCondition& c : conditions) onFields.push_back({FieldNumbers(defs, c.FieldName).at(0), c.Text});
  table.SetConditions(onFields, FormatSettings());
}

void TClientDataSet::AddCondition(const AnsiString& fieldName, const AnsiString& text) {
  CheckActive();
  const TField* field = FieldByName(fieldName);
  if (!TakesCondition(*field)) throw EDatabaseError(Format(rtlconsts::SFieldUnsupportedType, {field->FieldName()}));
  std::vector<TCondition> conditions = Conditions_;
  auto same = std::find_if(conditions.begin(), conditions.end(),
                           [&](const TCondition& c) { return SameText(c.FieldName, field->FieldName()); });
  if (same != conditions.end()) same->Text = text;
  else conditions.push_back({field->FieldName(), text});
  ApplyConditions(*Table(), FieldDefs(), conditions);
  Conditions_.swap(conditions);
  Resync(false);
}

void TClientDataSet::ClearConditions() {
  if (Conditions_.empty()) return;
  if (Active()) Table()->SetConditions({}, FormatSettings());
  Conditions_.clear();
  if (Active()) Resync(false);
}

void TClientDataSet::InternalClose() { Data_.reset(); }

// The packet's own indexes join the definitions; those already defined, by
// name, stay as they are.
void TClientDataSet::TakeIndexDefs(const engine::ITable& table) {
  const auto& fields = table.Fields();
  for (const engine::IndexDesc& index : table.Indexes()) {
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

TFieldSort TClientDataSet::FieldSort(const AnsiString& fieldName) const {
  if (OrderKind_ == TOrderKind::FieldList) {
    return SameText(OrderText_, fieldName) ? TFieldSort::Ascending : TFieldSort::None;
  }
  const TIndexDef* index = OrderKind_ == TOrderKind::Named ? IndexDefs_.Find(OrderText_) : nullptr;
  if (!index || !SameText(index->Fields(), fieldName)) return TFieldSort::None;
  return SameText(index->DescFields(), fieldName) ? TFieldSort::Descending : TFieldSort::Ascending;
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
    ApplyOrder(*Table(), FieldDefs(), kind, text);
  } catch (...) {
    // A re-order that fails leaves the default order, whatever was before.
    OrderKind_ = TOrderKind::Default;
    OrderText_.clear();
    Table()->SetDefaultOrder();
    PositionsChanged();
    Resync(false);
    throw;
  }
  OrderKind_ = kind;
  OrderText_ = text;
  PositionsChanged();
  Resync(false);
}

// `defs` are the fields of `table`, which need not be the table in use.
void TClientDataSet::ApplyOrder(engine::ITable& table, const TFieldDefs& defs, TOrderKind kind,
                                const AnsiString& text) const {
  switch (kind) {
    case TOrderKind::Default:
      table.SetDefaultOrder();
      return;
    case TOrderKind::FieldList:
      table.SetFieldOrder(FieldNumbers(defs, text));
      return;
    case TOrderKind::Named:
      // An index the engine already holds is used as it is; otherwise it is
      // built from its definition at this first use.
      if (table.HasIndex(text)) {
        table.SelectIndex(text, {}, {});
        return;
      }
      if (TIndexDef* def = IndexDefs_.Find(text)) {
        table.SelectIndex(def->Name(), FieldNumbers(defs, def->Fields()),
                          FieldNumbers(defs, def->DescFields()));
        return;
      }
      DatabaseError(Format(rtlconsts::SIndexNotFound, {text}));
  }
}

bool TClientDataSet::OrderFieldsIn(const TFieldDefs& defs) const {
  const auto allIn = [&](const AnsiString& names) {
    const std::vector<AnsiString> list = SplitFieldNames(names);
    return std::all_of(list.begin(), list.end(), [&](const AnsiString& name) { return defs.IndexOf(name) >= 0; });
  };
  switch (OrderKind_) {
    case TOrderKind::Default:
      return true;
    case TOrderKind::FieldList:
      return allIn(OrderText_);
    case TOrderKind::Named:
      if (const TIndexDef* def = IndexDefs_.Find(OrderText_))
        return allIn(def->Fields()) && allIn(def->DescFields());
      return true;
  }
  return true;
}

// Every field of the table is a stored one, so its place in `defs` is its
// place in the record.
std::vector<int> TClientDataSet::FieldNumbers(const TFieldDefs& defs, const AnsiString& fieldNames) const {
  std::vector<int> numbers;
  for (const AnsiString& name : SplitFieldNames(fieldNames)) {
    const int index = defs.IndexOf(name);
    if (index < 0) DatabaseError(Format(rtlconsts::SFieldNotFound, {name}));
    numbers.push_back(defs[index].FieldNo() - 1);
  }
  return numbers;
}
