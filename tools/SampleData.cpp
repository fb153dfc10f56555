// Sample data generation.
#include "tools/SampleData.h"

#include <cstdio>
#include <utility>
#include <string>
#include <vector>

#include "engine/DayNumbers.h"

namespace tools {

namespace {

using engine::FieldDesc;
using engine::FieldType;
using engine::MakeField;

// splitmix64: small, fast and the same on every platform.
class Random {
 public:
  explicit Random(uint64_t seed) : State_(seed) {}
  uint64_t Next() {
    // The state only steps by a constant and the mixing works on a copy, so equal seeds give equal
    // sequences, and a seed of 0 still yields a varied one.
    uint64_t z = (State_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1; n must not be 0, since it divides.
  uint32_t Below(uint32_t n) { return uint32_t(Next() % n); }

 private:
  uint64_t State_;
};

// Product names and operators, written here in UTF-8 and stored in code page
// 950. "功" and "許" have 0x5C ('\') as their second byte.
constexpr const char* Products[] = {
    "有機鮮乳", "凍頂烏龍茶", "紅燒牛肉麵", "土鳳梨酥", "珍珠奶茶", "手工蛋捲", "愛文芒果乾",
    "阿里山高山茶", "花生糖", "太陽餅", "功夫茶禮盒", "許氏米粉", "黑糖薑母茶", "金門貢糖",
    "蜂蜜蛋糕", "客家擂茶", "虱目魚丸", "香菇肉燥", "綠豆椪", "桂圓紅棗茶"};
constexpr const char* Sizes[] = {"", "(小)", "(大)", " 500ml", " 1kg", " 12入", " 禮盒裝", " 家庭號"};
constexpr const char* Operators[] = {"王小明", "陳美玲", "林志強", "張家豪", "李淑芬", "黃建國",
                                     "吳雅婷", "劉俊傑", "蔡佩君", "許功成", "OP01", "OP02"};
// One price for each entry of Products, in the same order: a name added there needs its price
// here.
constexpr int BasePrices[] = {85, 45, 120, 350, 60, 180, 220, 680, 90, 150,
                              1200, 75, 130, 260, 320, 110, 95, 140, 55, 160};

std::string KeyInText(int64_t ms) {
  int y, m, d;
  engine::DateOfDayNumber(ms / engine::MSecsPerDay, y, m, d);
  int64_t t = ms % engine::MSecsPerDay;
  char buf[32];
  // Fixed widths give 19 characters, the size of KEYINTIME, and make text order agree with time
  // order. 28805000 ms into the day reads 08:00:05.
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", y, m, d, int(t / 3600000), int(t / 60000 % 60),
                int(t / 1000 % 60));
  return buf;
}

std::string Barcode(Random& rnd) {
  std::string digits = "471";
  for (int i = 0; i < 9; ++i) digits += char('0' + rnd.Below(10));
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += (digits[i] - '0') * (i % 2 ? 3 : 1);
  // Brings the weighted sum to a multiple of 10: 471000000000 sums to 4 + 21 + 1 = 26, so a 4
  // follows. The outer % 10 turns 10 into 0 when the sum is a multiple already.
  digits += char('0' + (10 - sum % 10) % 10);
  return digits;
}

// The same records in an order drawn from the seed (Fisher-Yates).
engine::RecordStore Shuffle(const engine::RecordStore& store, const std::vector<FieldDesc>& fields, uint64_t seed) {
  uint32_t n = store.RowCount();
  std::vector<uint32_t> rows(n);
  for (uint32_t r = 0; r < n; ++r) rows[r] = r;
  // The changed seed gives the shuffle its own sequence instead of repeating the draws that made
  // the records.
  Random rnd(seed ^ 0x53485546464C45ull);
  for (uint32_t i = n; i > 1; --i) std::swap(rows[i - 1], rows[rnd.Below(i)]);
  engine::RecordStore shuffled(fields);
  shuffled.Reserve(n);
  for (size_t f = 0; f < fields.size(); ++f) {
    const engine::Column& from = store.At(f);
    engine::Column& to = shuffled.At(f);
    if (from.IsVariable()) to.ReserveBytes(from.ArenaSize(), from.ArenaSize());
    // Each column is copied in the same row order, so the values of one record stay together.
    for (uint32_t r : rows) to.AppendFrom(from, r);
  }
  return shuffled;
}

}  // namespace

engine::PacketContents GenerateSampleData(uint32_t count, uint64_t seed, SampleOrder order) {
  engine::PacketContents c;
  // The order here fixes the column numbers used with At(0) to At(8) below.
  c.Fields = {MakeField("KEYINTIME", FieldType::String, 19), MakeField("BARCODE", FieldType::String, 13),
              MakeField("PRODUCT", FieldType::String, 40),   MakeField("QTY", FieldType::Int, 4),
              MakeField("OPERATOR", FieldType::String, 10),  MakeField("PRINTED", FieldType::DateTime, 8),
              MakeField("PRICE", FieldType::Currency, 8, "Money"), MakeField("LOT", FieldType::String, 12),
              MakeField("COPIES", FieldType::Int, 2)};
  c.Lcid = 1028;
  c.Store = engine::RecordStore(c.Fields);
  c.Store.Reserve(count);

  std::vector<AnsiString> products, operators;
  // The sizes run fastest, so an index divided by the number of sizes gives the product: 17 / 8 =
  // 2, priced 120, in size 17 % 8 = 1.
  for (const char* p : Products)
    for (const char* s : Sizes) products.push_back(Utf8ToAnsi(std::string(p) + s));
  for (const char* o : Operators) operators.push_back(Utf8ToAnsi(o));

  Random rnd(seed);
  int64_t keyIn = engine::DayNumberOf(2026, 1, 5) * engine::MSecsPerDay + 8 * 3600000;
  for (uint32_t i = 0; i < count; ++i) {
    // Each record comes 5 to 89 seconds after the one before, so key-in times strictly rise.
    keyIn += 1000 * int64_t(5 + rnd.Below(85));
    uint32_t product = rnd.Below(uint32_t(products.size()));
    int64_t printed = keyIn + 1000 + rnd.Below(20000);
    int price = BasePrices[product / std::size(Sizes)];
    char lot[16];
    int y, m, d;
    engine::DateOfDayNumber(keyIn / engine::MSecsPerDay, y, m, d);
    std::snprintf(lot, sizeof lot, "L%02d%02d%02d-%03u", y % 100, m, d, rnd.Below(1000));

    // The draws share one sequence: adding, removing or reordering one changes the data that a
    // given seed yields from there on.
    c.Store.At(0).AppendBytes(KeyInText(keyIn));
    c.Store.At(1).AppendBytes(Barcode(rnd));
    c.Store.At(2).AppendBytes(products[product]);
    c.Store.At(3).AppendInt(1 + rnd.Below(500));
    c.Store.At(4).AppendBytes(operators[rnd.Below(uint32_t(operators.size()))]);
    c.Store.At(5).AppendFloat(double(printed));
    c.Store.At(6).AppendFloat(price + 0.5 * rnd.Below(4));
    c.Store.At(7).AppendBytes(lot);
    // About one record in ten has no COPIES, and such a record takes one draw fewer.
    if (rnd.Below(10) == 0) c.Store.At(8).AppendNull();
    else c.Store.At(8).AppendInt(1 + rnd.Below(3));
  }
  if (order == SampleOrder::Shuffled) c.Store = Shuffle(c.Store, c.Fields, seed);
  return c;
}

}  // namespace tools
