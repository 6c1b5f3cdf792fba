/*
 * Fills a database with a repeatable demo history of a jewellery workshop: units, materials in
 * class folders, works in folders, item types, brands and services, the workshop's own client row,
 * then customers and orders with material documents and lines, work lines and cash-book entries.
 * DemoFiller::run fixes the order of the steps, because later steps use the keys that earlier ones
 * keep in its members. Small reference tables go through RowInserter, one row at a time with keys
 * from the database. Customers and orders go through BatchedRows, which hands out keys itself.
 * Every random choice comes from one Dice seeded by the caller, so one seed and order count always
 * make the same choices.
 */
#include "demodata.h"

#include "batchedrows.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "db/longerstatementlimit.h"
#include "db/schema.h"
#include "rules/currency.h"
#include "rules/datetimeformat.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

using rules::Currency;

namespace {

// The demo history ends on this day (a Saturday); its length grows with the number of orders.
const QDate PeriodEnd(2024, 12, 28);
const char* const WorkshopName = "ИП Соколова Марина Викторовна, ювелирная мастерская «Изумруд»";

// Grams rounded to 2 decimals, half to even, as the material rules compute them.
double dec2(double x) {
    // nearbyint uses the current rounding mode; for example, 12.3456 becomes 1234.56, which rounds
    // to 1235 and gives 12.35.
    return std::nearbyint(x / 0.01) * 0.01;
}

// Grams in the article for the grams written off and the loss percent: BQnt / (1 + Loss / 100).
double gramsInArticle(double bqnt, double loss) {
    // The loss percent becomes a factor through Currency: loss 7 gives 0.07 + 1 = 1.07, and 10.7
    // grams written off give 10.00 grams in the article. A loss of 0 leaves the grams unchanged.
    const Currency factor =
        Currency::fromDouble((Currency::fromDouble(loss) / Currency::fromInt(100)).toDouble() + 1);
    return dec2((Currency::fromDouble(bqnt) / factor).toDouble());
}

// Deterministic random choices for one seed.
class Dice {
public:
    // Seeding QRandomGenerator with a fixed value makes the whole sequence of choices repeat for
    // that seed.
    explicit Dice(quint32 seed) : m_gen(seed) {}
    // A whole number from lo to hi, both included.
    int between(int lo, int hi) { return lo + int(m_gen.bounded(quint32(hi - lo + 1))); }
    // bounded(100) gives 0 to 99, so chance(0) is never true, chance(100) is always true and
    // chance(35) holds for 35 of the 100 values.
    bool chance(int percent) { return int(m_gen.bounded(100u)) < percent; }
    // generateDouble is in [0, 1), so the result is at least lo and below hi.
    double real(double lo, double hi) { return lo + m_gen.generateDouble() * (hi - lo); }
    // The pick is uniform over the items, as are the array overload and its size N.
    template <typename T> const T& pick(const std::vector<T>& items) {
        return items[m_gen.bounded(quint32(items.size()))];
    }
    template <typename T, std::size_t N> const T& pick(const T (&items)[N]) {
        return items[m_gen.bounded(quint32(N))];
    }
    // An index into the weights, chosen in proportion to them.
    int weighted(const std::vector<int>& weights) {
        int total = 0;
        for (int w : weights)
            total += w;
        // r falls in one weight's span. With {60, 10, 6, 20, 4} and r = 65, the first weight
        // leaves 5, which is below 10, so index 1 is chosen.
        int r = between(0, total - 1);
        for (int i = 0; i < int(weights.size()); ++i) {
            if (r < weights[i]) return i;
            r -= weights[i];
        }
        return int(weights.size()) - 1;
    }

private:
    QRandomGenerator m_gen;
};

// Rows of one table inserted one by one through a statement prepared once, each giving back its new key.
class RowInserter {
public:
    // The columns are kept only as a count, so that each insert can check the length of its value
    // list.
    RowInserter(db::Connection& db, const char* table, std::initializer_list<const char*> columns) {
        QStringList names;
        for (const char* c : columns)
            names << QLatin1String(c);
        m_columns = int(names.size());
        const db::TableDef* def = db::schema::table(QLatin1String(table));
        // The table's key column is passed along, and the loader's add result is what insert gives
        // back as the row's key.
        m_insert = db.bulkInsert(def->name, names, def->key);
    }

    // Inserts one row and returns its key.
    qint64 insert(std::initializer_list<QVariant> values) {
        Q_ASSERT(int(values.size()) == m_columns);
        // The value buffer is reused for every row of this inserter.
        m_values.assign(values.begin(), values.end());
        return m_insert->add(m_values);
    }

private:
    std::unique_ptr<db::BulkInsert> m_insert;
    std::vector<QVariant> m_values;
    int m_columns = 0;
};

QVariant money(Currency c) {
    // Currency amounts are stored through QVariant's custom type, so the connection decides how
    // they reach the database.
    return QVariant::fromValue(c);
}
QVariant orNull(qint64 id) {
    // Zero or a negative id becomes NULL, which is how an entry without a link is written.
    return id > 0 ? QVariant(id) : QVariant();
}
QString text(const char* s) {
    // Every literal in the tables here is UTF-8 text.
    return QString::fromUtf8(s);
}

// The Unit values index UnitNames and m_units; UnitCount is their number.
enum Unit { Gram, Carat, Piece, Pair, UnitCount };
const char* const UnitNames[UnitCount] = {"грамм", "карат", "шт.", "пара"};

// The kind decides how addLine turns a received quantity into grams.
enum class MaterialKind { Metal, Stone, Article, Other };

// A material as created, kept so that orders can choose it and price its lines.
struct Material {
    // The material's key in TMC.
    qint64 id = 0;
    MaterialKind kind = MaterialKind::Other;
    Unit unit = Piece;
    double ratio = 0; // 0: none stored
    QString fineness; // metals: the assay printed on work lines
    int price = 0;    // metals: roubles per gram bought back; stones: roubles per unit
};

// One row of the material tables below. An empty art, fineness or zero ratio is written as NULL or
// left out.
struct MaterialDef {
    const char* name;
    const char* art;
    Unit unit;
    double ratio;
    const char* fineness;
    int price;
};

// Metals directly under "ДМ", in the order the orders' metal is drawn from.
const MaterialDef Metals[] = {
    {"Золото 585", "AU585", Gram, 0.585, "585", 3500}, {"Золото 750", "AU750", Gram, 0.75, "750", 4500},
    {"Золото 375", "AU375", Gram, 0.375, "375", 2200}, {"Серебро 925", "AG925", Gram, 0.925, "925", 60},
    {"Платина 950", "PT950", Gram, 0.95, "950", 2600},
};
// One weight for each entry in Metals, summing to 100, so each is a percent.
const std::vector<int> MetalWeights = {60, 10, 6, 20, 4};
// Scrap of each metal above, in the sub-folder "Лом и припои"; -1: none.
const int ScrapOfMetal[] = {0, 1, -1, 3, -1};
// Scrap entries, each reached from its metal through ScrapOfMetal: metal 0 leads to Scrap[0],
// while metals 2 and 4 have none.
const MaterialDef Scrap[] = {
    {"Лом золота 585", "", Gram, 0.585, "585", 3300},
    {"Лом золота 750", "", Gram, 0.75, "750", 4200},
    {"Припой золотой 585", "", Gram, 0.585, "585", 3500},
    {"Лом серебра 925", "", Gram, 0.925, "925", 50},
};

// The ratio converts the unit to grams in addLine: 1.25 carats × 0.2 = 0.25 grams.
const MaterialDef Stones[] = {
    {"Бриллиант", "", Carat, 0.2, "", 80000}, {"Сапфир", "", Carat, 0.2, "", 15000},
    {"Рубин", "", Carat, 0.2, "", 18000},     {"Изумруд", "", Carat, 0.2, "", 20000},
    {"Фианит", "", Piece, 0.02, "", 50},
};
// Parallel to Stones and summing to 100; stoneFor uses them only after the calibrated and gem
// cases.
const std::vector<int> StoneWeights = {25, 12, 10, 8, 45};
const MaterialDef CalibratedDiamonds[] = {
    {"Бриллиант Кр57 1,5 мм", "КР57-15", Piece, 0.003, "", 3000},
    {"Бриллиант Кр57 2,0 мм", "КР57-20", Piece, 0.006, "", 6000},
    {"Бриллиант Кр57 3,0 мм", "КР57-30", Piece, 0.02, "", 20000},
};
// Gems come into orders in one case out of ten through stoneFor.
const MaterialDef Gems[] = {
    {"Топаз", "", Carat, 0.2, "", 1500},
    {"Аметист", "", Carat, 0.2, "", 800},
    {"Гранат", "", Carat, 0.2, "", 1000},
    {"Жемчуг культивированный", "", Piece, 0.5, "", 1500},
};

// Articles directly under "Изделия", one per kind of item.
enum Article { ArtRing, ArtChain, ArtEarrings, ArtBracelet, ArtPendant, ArticleCount };
// Indexed by the Article enum, which ItemType::article holds. A ratio of 0 stores no Ratio, so
// articles get grams only when addLine types a weight.
const MaterialDef Articles[ArticleCount] = {
    {"Кольцо", "", Piece, 0, "", 0},  {"Цепь", "", Piece, 0, "", 0},  {"Серьги", "", Pair, 0, "", 0},
    {"Браслет", "", Piece, 0, "", 0}, {"Кулон", "", Piece, 0, "", 0},
};
// Used for item types whose article is -1.
const MaterialDef Watches[] = {
    {"Часы наручные", "", Piece, 0, "", 0},
    {"Браслет часовой", "", Piece, 0, "", 0},
};
// A top-level folder without a class: its materials never get grams.
const MaterialDef Others[] = {
    {"Футляр", "", Piece, 0, "", 0},
    {"Коробка подарочная", "", Piece, 0, "", 0},
};

// A kind of item in an order, giving the DvcTp row, the article line added for it and the range of
// its metal grams.
struct ItemType {
    const char* name;
    int article;     // index into Articles, or -1 for a watch
    double minGrams; // metal weight of such an item
    double maxGrams;
    // The names an order's item is drawn from.
    std::vector<const char*> items;
};

// Parallel to ItemTypeWeights and to m_itemTypes, whose keys are inserted in this order.
const ItemType ItemTypes[] = {
    {"Кольцо",
     ArtRing,
     1.5,
     9,
     {"Кольцо обручальное", "Кольцо с бриллиантом", "Кольцо с фианитами", "Перстень мужской", "Печатка",
      "Кольцо с сапфиром"}},
    {"Цепочка",
     ArtChain,
     2,
     25,
     {"Цепь якорная 50 см", "Цепь панцирная 55 см", "Цепь бисмарк 60 см", "Цепь ромб 45 см"}},
    {"Серьги",
     ArtEarrings,
     1.5,
     7,
     {"Серьги-пусеты", "Серьги с английским замком", "Серьги-кольца", "Серьги с сапфирами",
      "Серьги с рубинами"}},
    {"Браслет",
     ArtBracelet,
     4,
     30,
     {"Браслет плетёный", "Браслет-цепь", "Браслет с рубинами", "Браслет жёсткий"}},
    {"Кулон",
     ArtPendant,
     0.8,
     6,
     {"Кулон с изумрудом", "Крестик нательный", "Подвеска-знак зодиака", "Медальон"}},
    {"Брошь", ArtPendant, 3, 12, {"Брошь с жемчугом", "Брошь-бабочка"}},
    {"Часы", -1, 15, 45, {"Часы золотые женские", "Часы мужские на браслете"}},
    {"Запонки", ArtPendant, 5, 14, {"Запонки с ониксом", "Запонки классические"}},
};
// One weight per ItemTypes entry, summing to 100.
const std::vector<int> ItemTypeWeights = {34, 24, 18, 9, 8, 2, 3, 2};

// Each becomes one Brnd row; an order names one of them in 80 percent of cases.
const char* const Brands[] = {"SOKOLOV",       "ADAMAS",
                              "Алмаз-Холдинг", "Эстет",
                              "Красцветмет",   "Бронницкий ювелир",
                              "ЯХОНТ",         "Московский ювелирный завод",
                              "Без клейма"};

// The WorkGroup values index m_works; GroupCount is their number.
enum WorkGroup { Repair, Making, Surface, Setting, Engraving, GroupCount };

// price is in whole roubles; the group decides which orders may use the work.
struct WorkDef {
    const char* name;
    const char* art;
    int price;
    WorkGroup group;
};

// Folders are created in array order, so a parent index must point at an earlier entry.
struct WorkFolder {
    const char* name;
    int parent; // index of an earlier folder, -1 at the top
    // The works are inserted straight after their folder.
    std::vector<WorkDef> works;
};

// The third folder has parent 1, so it is nested under the second; the rest are at the top level.
const WorkFolder WorkFolders[] = {
    {"Ремонт",
     -1,
     {{"Пайка", "Р-01", 500, Repair},
      {"Ремонт цепочки", "Р-02", 600, Repair},
      {"Замена замка", "Р-03", 900, Repair},
      {"Уменьшение размера кольца", "Р-04", 800, Repair},
      {"Увеличение размера кольца", "Р-05", 1200, Repair},
      {"Восстановление крапанов", "Р-06", 700, Repair},
      {"Ремонт швензы", "Р-07", 500, Repair}}},
    {"Изготовление",
     -1,
     {{"Изготовление кольца", "И-01", 6000, Making},
      {"Изготовление обручального кольца", "И-02", 7500, Making},
      {"Изготовление серёг", "И-03", 8000, Making},
      {"Изготовление кулона", "И-04", 4500, Making},
      {"Изготовление печатки", "И-05", 9000, Making}}},
    {"Литьё",
     1,
     {{"Изготовление восковой модели", "Л-01", 3000, Making}, {"Литьё по модели", "Л-02", 2500, Making}}},
    {"Обработка поверхности",
     -1,
     {{"Полировка", "О-01", 400, Surface},
      {"Родирование", "О-02", 1500, Surface},
      {"Чистка ультразвуком", "О-03", 300, Surface},
      {"Оксидирование", "О-04", 800, Surface}}},
    {"Закрепка камней",
     -1,
     {{"Закрепка камня", "К-01", 600, Setting},
      {"Закрепка бриллианта", "К-02", 1200, Setting},
      {"Замена камня", "К-03", 1000, Setting}}},
    {"Гравировка",
     -1,
     {{"Гравировка надписи", "Г-01", 1000, Engraving}, {"Лазерная гравировка", "Г-02", 1500, Engraving}}},
};

// One service type: its loss is used for the order's metal lines, and its groups limit which works
// an order gets.
struct ServiceDef {
    const char* name;
    const char* code;
    double loss;
    std::vector<WorkGroup> main;  // the order's first work comes from these
    std::vector<WorkGroup> extra; // further works
    // The percent is given to chance, so 0 never makes an item.
    int makingPercent;            // share of orders that bring scrap metal for a new item
};

// Indexes match ServiceWeights and m_services; the index one past this array means an order
// without a service.
const ServiceDef Services[] = {
    {"Ремонт", "РМ", 0, {Repair}, {Surface, Setting}, 0},
    {"Изготовление", "ИЗ", 7, {Making}, {Setting, Surface, Engraving}, 70},
    {"Переделка", "ПД", 5, {Making, Repair}, {Setting, Surface}, 40},
    {"Чистка и полировка", "ЧП", 0, {Surface}, {}, 0},
    {"Гравировка", "ГР", 0, {Engraving}, {Surface}, 0},
};
// The last weight is for orders without a service.
const std::vector<int> ServiceWeights = {52, 12, 9, 10, 5, 12};

// A female surname is made by appending a letter to one of these.
const char* const MaleSurnames[] = {
    "Иванов",    "Петров",   "Смирнов",  "Кузнецов",    "Попов",      "Васильев",  "Соколов", "Михайлов",
    "Новиков",   "Фёдоров",  "Морозов",  "Волков",      "Алексеев",   "Лебедев",   "Семёнов", "Егоров",
    "Павлов",    "Козлов",   "Степанов", "Николаев",    "Орлов",      "Андреев",   "Макаров", "Никитин",
    "Захаров",   "Зайцев",   "Соловьёв", "Борисов",     "Яковлев",    "Григорьев", "Романов", "Воробьёв",
    "Сергеев",   "Кузьмин",  "Фролов",   "Александров", "Дмитриев",   "Королёв",   "Гусев",   "Киселёв",
    "Ильин",     "Максимов", "Поляков",  "Сорокин",     "Виноградов", "Ковалёв",   "Белов",   "Медведев",
    "Антонов",   "Тарасов",  "Жуков",    "Баранов",     "Филиппов",   "Комаров",   "Давыдов", "Беляев",
    "Герасимов", "Богданов", "Осипов",   "Сидоров"};
// Chosen for the roughly 45 percent of customers who are not female.
const char* const MaleNames[] = {"Александр", "Сергей",  "Дмитрий", "Андрей",     "Алексей",
                                 "Максим",    "Евгений", "Иван",    "Михаил",     "Николай",
                                 "Владимир",  "Павел",   "Олег",    "Игорь",      "Виктор",
                                 "Юрий",      "Артём",   "Роман",   "Константин", "Денис"};
// Chosen for the 55 percent of customers drawn as female.
const char* const FemaleNames[] = {"Елена",    "Ольга",   "Наталья", "Татьяна",   "Ирина",
                                   "Светлана", "Анна",    "Мария",   "Екатерина", "Юлия",
                                   "Марина",   "Галина",  "Людмила", "Ксения",    "Анастасия",
                                   "Вера",     "Надежда", "Любовь",  "Дарья",     "Валентина"};
// Each row holds the male form, then the female form, and is indexed by the female flag.
const char* const Patronymics[][2] = {{"Александрович", "Александровна"},
                                      {"Сергеевич", "Сергеевна"},
                                      {"Дмитриевич", "Дмитриевна"},
                                      {"Андреевич", "Андреевна"},
                                      {"Алексеевич", "Алексеевна"},
                                      {"Иванович", "Ивановна"},
                                      {"Михайлович", "Михайловна"},
                                      {"Николаевич", "Николаевна"},
                                      {"Владимирович", "Владимировна"},
                                      {"Павлович", "Павловна"},
                                      {"Петрович", "Петровна"},
                                      {"Викторович", "Викторовна"},
                                      {"Юрьевич", "Юрьевна"},
                                      {"Олегович", "Олеговна"},
                                      {"Игоревич", "Игоревна"},
                                      {"Борисович", "Борисовна"},
                                      {"Васильевич", "Васильевна"},
                                      {"Анатольевич", "Анатольевна"}};
// Parallel to TownWeights, which sum to 100.
const char* const Towns[] = {"г. Тверь", "г. Конаково", "г. Торжок", "пгт Редкино"};
const std::vector<int> TownWeights = {80, 8, 7, 5};
// Drawn uniformly for customer addresses.
const char* const Streets[] = {
    "ул. Советская",  "ул. Ленина",          "пр-т Чайковского", "ул. Трёхсвятская",
    "ул. Гагарина",   "ул. Пушкина",         "ул. Садовая",      "ул. Школьная",
    "ул. Молодёжная", "наб. Степана Разина", "Смоленский пер.",  "ул. Коминтерна",
    "б-р Радищева",   "ул. Орджоникидзе",    "пр-т Победы",      "ул. Вагжанова"};
// Used only for the 30 percent of customers who get an e-mail address.
const char* const MailHosts[] = {"mail.ru", "yandex.ru", "gmail.com", "bk.ru"};

// Used both for an order's damage field and for notes on material lines.
const char* const Defects[] = {"Порвана цепь",         "Сломан замок",           "Погнута шинка",
                               "Выпал камень",         "Трещина шинки",          "Стёрты крапаны",
                               "Царапины, потёртости", "Вмятины на поверхности", "Потемнение покрытия",
                               "Скол камня",           "Оторвана швенза",        "Без видимых дефектов"};
// An order gets one of these in 25 percent of cases.
const char* const OrderNotes[] = {"Срочно",
                                  "Клиент позвонит",
                                  "Камень клиента",
                                  "Сделать к пятнице",
                                  "Проба на изделии стёрта",
                                  "Согласовать эскиз с клиентом",
                                  "Постоянный клиент",
                                  "Позвонить по готовности"};

// An occasional cash-book entry; negative amounts are money paid out.
struct CashBookEntry {
    const char* note;
    int minAmount; // roubles
    int maxAmount;
};
// Amounts are drawn in whole hundreds between the two bounds.
const CashBookEntry CashBookEntries[] = {
    {"Закупка расходных материалов", -4000, -500},
    {"Внесение размена", 2000, 5000},
    {"Инкассация", -50000, -10000},
    {"Продажа футляра", 200, 800},
    {"Оплата электроэнергии", -6000, -2500},
    {"Хозяйственные расходы", -1500, -200},
};

// Latin letters for e-mail addresses.
QString latin(const QString& s) {
    // There are 32 entries, one for each letter from а to я in Unicode order, indexed by the
    // code's distance from а.
    static const char* const map[] = {"a",  "b",  "v",  "g",    "d", "e", "zh", "z", "i",  "y", "k",
                                      "l",  "m",  "n",  "o",    "p", "r", "s",  "t", "u",  "f", "kh",
                                      "ts", "ch", "sh", "shch", "",  "y", "",   "e", "yu", "ya"};
    QString out;
    // Lowercasing first lets capitals use the same table: "Иванов" becomes "ivanov".
    for (QChar c : s.toLower()) {
        const char16_t u = c.unicode();
        // ё lies outside the а–я range, so it is handled separately; other non-ASCII characters
        // and punctuation are dropped.
        if (u >= u'а' && u <= u'я')
            out += QLatin1String(map[u - u'а']);
        else if (u == u'ё')
            out += QLatin1Char('e');
        else if (c.isLetterOrNumber() && u < 128)
            out += c;
    }
    return out;
}

QDate notSunday(QDate d) {
    // A Sunday moves to the Monday after it, so the dates stay in order.
    return d.dayOfWeek() == Qt::Sunday ? d.addDays(1) : d;
}

// Builds the demo data in one pass, keeping the keys of the reference rows in members for the
// orders that use them.
class DemoFiller {
public:
    DemoFiller(db::Connection& db, quint32 seed) : m_db(db), m_dice(seed) {}

    // Units come before materials, which store unit keys. Dates come before customers, whose add
    // dates are read from them. Works, references and customers come before the orders that pick
    // from them.
    void run(int orders) {
        fillUnits();
        fillMaterials();
        fillWorks();
        fillReferences();
        fillWorkshop();
        planDates(orders);
        fillCustomers(orders);
        fillOrders();
    }

private:
    // Copied as text into each order's row.
    struct Customer {
        QString name;
        QString phone;
        QString address;
    };
    struct Work {
        qint64 id;
        int price;
        WorkGroup group;
    };
    // The parts of a written material line that the cash step needs; bqnt and prcOut are 0 where
    // the line stores NULL.
    struct Line {
        qint64 id;
        MaterialKind kind;
        double qnt;
        double bqnt;
        double prcOut;
        int price;
    };

    // Reuses an existing folder of this class and creates one only when none exists, under the
    // schema's name for that class.
    qint64 rootFolder(int clsId) {
        const QVariant id =
            m_db.scalar(QStringLiteral("SELECT TMCID FROM TMC WHERE IsFld = 1 AND ClsID = :c"),
                        {{QStringLiteral("c"), clsId}});
        if (!id.isNull()) return id.toLongLong();
        return insertTmc(0, db::schema::rootMaterialFolderName(clsId), true, clsId);
    }

    // Each call prepares its own single-row inserter. A clsId of 0 is written as NULL, and `up` 0
    // puts the row at the top level.
    qint64 insertTmc(qint64 up, const QString& name, bool folder, int clsId = 0) {
        RowInserter q(m_db, "TMC", {"TMCNm", "UpID", "IsFld", "ClsID"});
        return q.insert({name, up, folder ? 1 : 0, clsId != 0 ? QVariant(clsId) : QVariant()});
    }

    // Inserts through m_tmc, so it may only be called while fillMaterials has it set; m_units must
    // already be filled.
    template <std::size_t N>
    std::vector<Material> addMaterials(qint64 folder, MaterialKind kind, const MaterialDef (&defs)[N]) {
        std::vector<Material> out;
        for (const MaterialDef& d : defs) {
            Material m;
            m.kind = kind;
            m.unit = d.unit;
            m.ratio = d.ratio;
            m.fineness = text(d.fineness);
            m.price = d.price;
            QString note;
            if (kind == MaterialKind::Metal) note = QStringLiteral("Проба %1").arg(m.fineness);
            // The values follow the columns of the inserter in fillMaterials: article, name,
            // parent, folder flag, description, unit and ratio. Only metals get a description,
            // which states their fineness.
            m.id = m_tmc->insert({text(d.art).isEmpty() ? QVariant() : QVariant(text(d.art)), text(d.name),
                                  folder, 0, note.isEmpty() ? QVariant() : QVariant(note), m_units[d.unit],
                                  d.ratio > 0 ? QVariant(d.ratio) : QVariant()});
            out.push_back(m);
        }
        return out;
    }

    void fillUnits() {
        RowInserter q(m_db, "Unt", {"UntNm"});
        // m_units is indexed by Unit, so each material's unit key is m_units[d.unit].
        for (int u = 0; u < UnitCount; ++u)
            m_units[u] = q.insert({text(UnitNames[u])});
    }

    void fillMaterials() {
        // The classes -3, -2 and -1 give the metal, stone and article root folders.
        const qint64 metals = rootFolder(-3);
        const qint64 stones = rootFolder(-2);
        const qint64 articles = rootFolder(-1);
        RowInserter tmc(m_db, "TMC", {"TMCArt", "TMCNm", "UpID", "IsFld", "Dsc", "Unt", "Ratio"});
        // m_tmc points at this local inserter only while it lives and is cleared at the end.
        m_tmc = &tmc;
        m_metals = addMaterials(metals, MaterialKind::Metal, Metals);
        m_scrap =
            addMaterials(insertTmc(metals, QStringLiteral("Лом и припои"), true), MaterialKind::Metal, Scrap);
        m_stones = addMaterials(stones, MaterialKind::Stone, Stones);
        m_calibrated = addMaterials(insertTmc(stones, QStringLiteral("Бриллианты калиброванные"), true),
                                    MaterialKind::Stone, CalibratedDiamonds);
        m_gems = addMaterials(insertTmc(stones, QStringLiteral("Полудрагоценные камни"), true),
                              MaterialKind::Stone, Gems);
        m_articles = addMaterials(articles, MaterialKind::Article, Articles);
        m_watches =
            addMaterials(insertTmc(articles, QStringLiteral("Часы"), true), MaterialKind::Article, Watches);
        // This folder has no class, so it is created here rather than found through rootFolder.
        m_others = addMaterials(insertTmc(0, QStringLiteral("Прочее"), true), MaterialKind::Other, Others);
        m_tmc = nullptr;
    }

    void fillWorks() {
        RowInserter q(m_db, "Wrk", {"WrkNm", "WrkPrc", "UpID", "IsFld", "WrkArt"});
        // Folder keys are collected in array order, so a folder's parent index finds its key here.
        std::vector<qint64> folders;
        for (const WorkFolder& f : WorkFolders) {
            const qint64 up = f.parent < 0 ? 0 : folders[f.parent];
            // Folder rows leave the price and article NULL.
            folders.push_back(q.insert({text(f.name), QVariant(), up, 1, QVariant()}));
            for (const WorkDef& w : f.works)
                m_works[w.group].push_back(
                    {q.insert({text(w.name), double(w.price), folders.back(), 0, text(w.art)}), w.price,
                     w.group});
        }
    }

    void fillReferences() {
        RowInserter types(m_db, "DvcTp", {"DvcTpNm"});
        // Keys are stored in definition order, so ItemTypes, Services and Brands indexes also
        // index these vectors.
        for (const ItemType& t : ItemTypes)
            m_itemTypes.push_back(types.insert({text(t.name)}));
        RowInserter brands(m_db, "Brnd", {"BrndNm"});
        for (const char* b : Brands)
            m_brands.push_back(brands.insert({text(b)}));
        RowInserter services(m_db, "ServTp", {"Nm", "Code", "Loss"});
        for (const ServiceDef& s : Services)
            m_services.push_back(services.insert({text(s.name), text(s.code), s.loss}));
    }

    void fillWorkshop() {
        // Only the existing row marked slf = 1 is updated; the name written here is what
        // holdsAnyDemo looks for.
        m_db.exec(
            QStringLiteral("UPDATE Clnt SET Nm = :nm, INN = :inn, OGRN = :ogrn, Adr = :adr, Tel = :tel, "
                           "Eml = :eml, WWW = :www WHERE slf = 1"),
            {{QStringLiteral("nm"), QString::fromUtf8(WorkshopName)},
             {QStringLiteral("inn"), QStringLiteral("695012345678")},
             {QStringLiteral("ogrn"), QStringLiteral("314695200012345")},
             {QStringLiteral("adr"), QStringLiteral("170100, г. Тверь, ул. Советская, д. 25")},
             {QStringLiteral("tel"), QStringLiteral("+7 4822 34-56-78")},
             {QStringLiteral("eml"), QStringLiteral("izumrud.tver@mail.ru")},
             {QStringLiteral("www"), QStringLiteral("www.izumrud-tver.ru")}});
    }

    // Order dates from the start of the period to its end, in order, none on a Sunday.
    void planDates(int orders) {
        // The history grows with the order count: 30 000 orders give 4 years, 0 give the minimum
        // of 3, and from 90 000 on it stays at 8.
        const int years = qBound(3, 2 + orders / 15000, 8);
        // The period starts in January of its first year and ends with PeriodEnd.
        m_start = QDate(PeriodEnd.year() - years + 1, 1, 9);
        // Both end days are counted.
        const qint64 days = m_start.daysTo(PeriodEnd) + 1;
        m_dates.reserve(orders);
        for (int i = 0; i < orders; ++i)
            m_dates.push_back(notSunday(m_start.addDays(qint64(i) * days / orders)));
    }

    // Customers come one after another, many at first and fewer later when regulars come back:
    // customer k can be chosen from order N * ((k + 1) / count)^2 on and is added on that order's day.
    void fillCustomers(int orders) {
        // One customer per 20 orders, but at least 20: 10 000 orders give 500 customers.
        const int count = qMax(20, orders / 20);
        BatchedRows rows(m_db);
        const int clnt = rows.addTable("Clnt", {"Nm", "Adr", "Tel", "Eml", "slf", "AddDate"});
        for (int k = 0; k < count; ++k) {
            const bool female = m_dice.chance(55);
            const QString surname =
                text(m_dice.pick(MaleSurnames)) + (female ? QStringLiteral("а") : QString());
            Customer c;
            const QString first = female ? text(m_dice.pick(FemaleNames)) : text(m_dice.pick(MaleNames));
            c.name = QStringLiteral("%1 %2 %3")
                         .arg(surname, first, text(m_dice.pick(Patronymics)[female ? 1 : 0]));
            // Each part is zero-padded to its width, so 7 becomes "07".
            c.phone = QStringLiteral("+7 9%1 %2-%3-%4")
                          .arg(m_dice.between(0, 99), 2, 10, QLatin1Char('0'))
                          .arg(m_dice.between(0, 999), 3, 10, QLatin1Char('0'))
                          .arg(m_dice.between(0, 99), 2, 10, QLatin1Char('0'))
                          .arg(m_dice.between(0, 99), 2, 10, QLatin1Char('0'));
            c.address = QStringLiteral("%1, %2, д. %3")
                            .arg(text(Towns[m_dice.weighted(TownWeights)]), text(m_dice.pick(Streets)))
                            .arg(m_dice.between(1, 120));
            if (m_dice.chance(75)) c.address += QStringLiteral(", кв. %1").arg(m_dice.between(1, 180));
            QVariant mail;
            if (m_dice.chance(30))
                mail = QStringLiteral("%1.%2%3@%4")
                           .arg(latin(surname), latin(first.left(1)),
                                m_dice.chance(50) ? QString::number(m_dice.between(1, 99)) : QString(),
                                text(m_dice.pick(MailHosts)));
            const qint64 square = qint64(count) * count;
            // This is the ceiling of orders·(k+1)²/count², less 1. With 1000 orders and 50
            // customers, k = 9 gives ceil(100000/2500) - 1 = 39, k = 0 gives 0 and the last
            // customer gives 999.
            const qint64 firstOrder = (qint64(orders) * (k + 1) * (k + 1) + square - 1) / square - 1;
            m_firstOrder.push_back(firstOrder);
            const QDate added =
                orders > 0 ? m_dates[qBound(qint64(0), firstOrder, qint64(orders) - 1)] : m_start;
            // slf 0 keeps customers apart from the workshop's own row.
            rows.insert(clnt, {c.name, c.address, c.phone, mail, 0, rules::makeDateTime(added)});
            m_customers.push_back(c);
        }
        rows.finish();
    }

    QDateTime at(QDate day) {
        // A random time from 10:00:00 to 18:59:59 on that day.
        return rules::makeDateTime(
            day, QTime(m_dice.between(10, 18), m_dice.between(0, 59), m_dice.between(0, 59)));
    }

    void cash(qint64 dvc, qint64 line, qint64 work, const QDateTime& when, Currency amount,
              const QString& note) {
        // Writes through m_rows, so it is called only while fillOrders runs.
        m_rows->insert(m_csh, {orNull(dvc), orNull(line), orNull(work), when, money(amount), note});
        // Only the first link given is recorded: an order link before a line link, and a line link
        // before a work link.
        m_linkKinds[dvc > 0 ? 1 : line > 0 ? 2 : work > 0 ? 3 : 0] = true;
    }

    // Status of an order by its age at the end of the period; handed-out and refused orders have an
    // issue date.
    int statusFor(QDate day) {
        // The result is the chosen index plus one. Younger orders lean toward the low statuses,
        // and older ones go mostly to 5 and sometimes to 6. Only orders at least 14 days old can
        // get status 6. For an age of 30 and r = 40, the weights leave 33, then 8, which is below
        // 25, so status 5 is returned.
        const qint64 age = day.daysTo(PeriodEnd);
        if (age < 14) return 1 + m_dice.weighted({30, 40, 10, 15, 5});
        if (age < 60) return 1 + m_dice.weighted({0, 5, 2, 25, 63, 5});
        return 1 + m_dice.weighted({0, 0, 0, 3, 91, 6});
    }

    const Material& stoneFor() {
        // 10 percent of stones are calibrated, 10 percent are gems, and the rest follow
        // StoneWeights.
        const int r = m_dice.between(0, 99);
        if (r < 10) return m_dice.pick(m_calibrated);
        if (r < 20) return m_dice.pick(m_gems);
        return m_stones[m_dice.weighted(StoneWeights)];
    }

    double stoneQuantity(const Material& m) {
        // Carats from 0.05 to 2.50; pieces up to 30 for the small calibrated ones and up to 12 for
        // the rest.
        if (m.unit == Carat) return m_dice.between(5, 250) / 100.0;
        return m_dice.between(1, m.ratio < 0.01 ? 30 : 12);
    }

    // One material line, with the quantities the material rules give when the received quantity is
    // typed: grams by the material's class, the written-off quantity copied, the grams in the article
    // after the loss.
    Line addLine(qint64 doc, const Material& m, double iqnt, double loss, bool partial,
                 int percentWithPrice) {
        QVariant ibqnt;
        QVariant bqnt;
        QVariant inArt;
        double qnt = iqnt;
        double grams = 0;
        // A partial metal line writes off 60 to 95 percent of what was received, rounded to 2
        // decimals.
        if (partial && m.kind == MaterialKind::Metal) qnt = dec2(iqnt * m_dice.real(0.6, 0.95));
        switch (m.kind) {
        case MaterialKind::Metal:
            // For metal the quantity is already in grams.
            ibqnt = dec2(iqnt);
            grams = dec2(qnt);
            break;
        case MaterialKind::Stone:
            // Stones convert by the ratio: 1.25 carats give 0.25 grams.
            ibqnt = dec2(iqnt * m.ratio);
            grams = dec2(qnt * m.ratio);
            break;
        case MaterialKind::Article:
            // Articles are not converted: the weight is typed when it is known.
            if (m_dice.chance(60)) ibqnt = grams = m_dice.between(150, 2500) / 100.0;
            break;
        case MaterialKind::Other:
            break;
        }
        if (!ibqnt.isNull()) {
            // A line without received grams also gets no written-off grams and no grams in the
            // article.
            bqnt = grams;
            // Now and then the grams in the article are weighed and typed, leaving a remainder.
            inArt = m_dice.chance(5) ? dec2(gramsInArticle(grams, loss) * 0.97) : gramsInArticle(grams, loss);
        }
        QVariant prcOut;
        // Only stones can carry a price, and percentWithPrice sets how often they do.
        if (m.kind == MaterialKind::Stone && m_dice.chance(percentWithPrice)) prcOut = double(m.price);
        QVariant note;
        if (m_dice.chance(40)) note = text(m_dice.pick(Defects));
        const qint64 id =
            m_rows->insert(m_tmcMv, {m.id, doc, iqnt, ibqnt, loss, qnt, bqnt, inArt, note, prcOut});
        // NULL quantities read as 0 here, so the cash step sees no grams and no price.
        return {id, m.kind, qnt, bqnt.toDouble(), prcOut.toDouble(), m.price};
    }

    void fillOrders() {
        // The orders and their rows are many: they are written in batches, each table after those it
        // refers to.
        BatchedRows rows(m_db);
        // Dvc comes first, then TMCDoc, which points at Dvc, then TMCMv, which points at the
        // documents, then DvcWrk, and last Csh, which can point at all three.
        const int dvc = rows.addTable("Dvc", {"Dt", "N", "ClntNm", "ClntTel", "ClntAdr", "DvcNm", "DmgNm",
                                              "Nts", "LSts", "DvcTp", "Brnd", "ODt", "ServTp"});
        const int doc = rows.addTable("TMCDoc", {"Dvc", "Dt", "N"});
        m_tmcMv = rows.addTable(
            "TMCMv", {"TMC", "TMCDoc", "IQnt", "IBQnt", "Loss", "Qnt", "BQnt", "InArt", "Nts", "PrcOut"});
        const int wrk = rows.addTable("DvcWrk", {"Dvc", "Wrk", "Prc", "Qnt", "Foto", "Cntnt", "Nts"});
        m_csh = rows.addTable("Csh", {"Dvc", "TMCMv", "DvcWrk", "Dt", "Amt", "Nts"});
        // cash and addLine write through this pointer until the end of this method.
        m_rows = &rows;

        int counter = 1;
        // Numbering continues from the stored counter, which is written back after the fill.
        const QVariant stored = m_db.scalar(QStringLiteral("SELECT DocCntr FROM Cfg"));
        if (!stored.isNull()) counter = stored.toInt();

        const int orders = int(m_dates.size());
        const int customers = int(m_customers.size());
        // Customers become available in order, since their first orders rise with k.
        int newest = 0; // the last customer who can come by now
        qint64 lastLine = 0;
        qint64 lastWork = 0;
        int lastMonth = -1;
        for (int i = 0; i < orders; ++i) {
            const QDate day = m_dates[i];
            // A rent entry is written on the first order day of each new month, since the dates
            // are in order.
            if (day.month() != lastMonth) {
                lastMonth = day.month();
                cash(0, 0, 0, rules::makeDateTime(day, QTime(10, 0)), Currency::fromInt(-35000),
                     QStringLiteral("Аренда помещения"));
            }

            while (newest + 1 < customers && m_firstOrder[newest + 1] <= i)
                ++newest;
            // In 35 percent of orders the customer is the newest one, so each new customer soon
            // appears; otherwise any customer available so far is chosen.
            const Customer& c = m_customers[m_dice.chance(35) ? newest : m_dice.between(0, newest)];
            const int serviceIndex = m_dice.weighted(ServiceWeights);
            const ServiceDef* service =
                serviceIndex < int(std::size(Services)) ? &Services[serviceIndex] : nullptr;
            const int typeIndex = m_dice.weighted(ItemTypeWeights);
            const ItemType& type = ItemTypes[typeIndex];
            const int status = statusFor(day);
            QDate issued;
            // Statuses 5 and 6 get an issue date 1 to 21 days later, off Sunday and not after the
            // end of the period.
            if (status >= 5) issued = qMin(notSunday(day.addDays(m_dice.between(1, 21))), PeriodEnd);
            // Two digits of the year and at least four of the running counter: year 2024 with
            // counter 37 gives "24-0037". The counter does not restart each year.
            const QString number = QStringLiteral("%1-%2")
                                       .arg(day.year() % 100, 2, 10, QLatin1Char('0'))
                                       .arg(counter++, 4, 10, QLatin1Char('0'));
            // Only orders with a service can make an item, at that service's percent.
            const bool making = service && m_dice.chance(service->makingPercent);
            QString itemName = text(m_dice.pick(type.items));
            if (making) itemName += QStringLiteral(" (по эскизу)");

            const qint64 order =
                rows.insert(dvc, {rules::makeDateTime(day), number, c.name, c.phone, c.address, itemName,
                                  m_dice.chance(30) ? QVariant(text(m_dice.pick(Defects))) : QVariant(),
                                  m_dice.chance(25) ? QVariant(text(m_dice.pick(OrderNotes))) : QVariant(),
                                  status, m_dice.chance(95) ? QVariant(m_itemTypes[typeIndex]) : QVariant(),
                                  m_dice.chance(80) ? QVariant(m_dice.pick(m_brands)) : QVariant(),
                                  issued.isValid() ? QVariant(rules::makeDateTime(issued)) : QVariant(),
                                  service ? QVariant(m_services[serviceIndex]) : QVariant()});

            // Materials taken in: the item's metal (or scrap for a new item), its stones, sometimes the
            // item itself as an article.
            const int metalIndex = m_dice.weighted(MetalWeights);
            // The metal is drawn for every order, since its fineness is also written on the work
            // lines.
            const Material& metal = m_metals[metalIndex];
            std::vector<Line> lines;
            if (m_dice.chance(85)) {
                // 85 percent of orders get one material document, numbered after the order.
                const qint64 docId =
                    rows.insert(doc, {order, rules::makeDateTime(day), QStringLiteral("S-") + number});
                // Orders without a service use a loss of 7 percent.
                const double metalLoss = service ? service->loss : 7;
                const bool partial = m_dice.chance(12);
                const double grams =
                    m_dice.between(int(type.minGrams * 100), int(type.maxGrams * 100)) / 100.0;
                if (m_dice.chance(90)) {
                    // A new item is brought in as scrap 70 percent of the time, when its metal has
                    // a scrap entry.
                    const Material& m = making && ScrapOfMetal[metalIndex] >= 0 && m_dice.chance(70)
                                            ? m_scrap[ScrapOfMetal[metalIndex]]
                                            : metal;
                    lines.push_back(addLine(docId, m, grams, metalLoss, partial, 0));
                }
                // 65 percent of documents get no stones and the rest get 1 or 2. When an item is
                // being made, 40 percent of stones get a price; otherwise 8 percent do.
                for (int s = m_dice.chance(35) ? m_dice.between(1, 2) : 0; s > 0; --s) {
                    const Material& stone = stoneFor();
                    lines.push_back(addLine(docId, stone, stoneQuantity(stone), 0, false, making ? 40 : 8));
                }
                if (m_dice.chance(10)) {
                    const Material& article =
                        type.article < 0 ? m_dice.pick(m_watches) : m_articles[type.article];
                    lines.push_back(addLine(docId, article, 1, 0, false, 0));
                }
                if (m_dice.chance(2)) lines.push_back(addLine(docId, m_dice.pick(m_others), 1, 0, false, 0));
                // This keeps every document from being empty by falling back to the metal line.
                if (lines.empty()) lines.push_back(addLine(docId, metal, grams, metalLoss, partial, 0));
                // The last line is kept so that the final step can link a payment to it if none
                // was linked.
                lastLine = lines.back().id;
            }

            // Works: refused orders have none.
            struct Done {
                qint64 id;
                Currency amount;
            };
            std::vector<Done> works;
            // Status 6 orders get no works, and 8 percent of the others get none either.
            if (status != 6 && m_dice.chance(92)) {
                std::vector<WorkGroup> groups =
                    service ? (making ? std::vector<WorkGroup>{Making} : service->main)
                            : std::vector<WorkGroup>{Repair, Surface, Setting};
                int count =
                    1 + (service && !service->extra.empty() && m_dice.chance(45) ? m_dice.between(1, 2) : 0);
                bool foto = false;
                for (int w = 0; w < count; ++w) {
                    const WorkGroup g = w == 0 ? m_dice.pick(groups) : m_dice.pick(service->extra);
                    const Work& work = m_dice.pick(m_works[g]);
                    int price = work.price;
                    if (m_dice.chance(30))
                        price = qMax(100, price + m_dice.between(-3, 3) * work.price / 10 / 100 * 100);
                    const int qnt =
                        g == Setting ? m_dice.between(1, 6) : (g == Repair && m_dice.chance(15) ? 2 : 1);
                    // Only the first making work of an order can carry the sketch flag.
                    const bool sketch = !foto && g == Making && m_dice.chance(70);
                    foto = foto || sketch;
                    const Currency prc = Currency::fromInt(price);
                    const qint64 id = rows.insert(
                        wrk, {order, work.id, money(prc), double(qnt), sketch,
                              m_dice.chance(90) ? QVariant(metal.fineness) : QVariant(),
                              m_dice.chance(10) ? QVariant(QStringLiteral("По согласованию с клиентом"))
                                                : QVariant()});
                    // Each work's amount is its price times its quantity.
                    works.push_back({id, prc * Currency::fromInt(qnt)});
                    lastWork = id;
                }
            }

            // Money: for the works, either a prepayment and the rest on hand-out, both for the order,
            // or each work paid by itself; stones supplied by the workshop and scrap bought back are
            // paid for their material lines.
            Currency total;
            for (const Done& w : works)
                total += w.amount;
            if (!works.empty()) {
                if (m_dice.chance(70)) {
                    Currency paid;
                    if (m_dice.chance(making ? 80 : 30)) {
                        // The prepayment is half the total, cut to whole hundreds, and at least
                        // 100: a total of 7200 gives 3600.
                        paid = Currency::fromInt(qMax<qint64>(100, total.wholePart() / 200 * 100));
                        cash(order, 0, 0, at(day), paid, QStringLiteral("Предоплата"));
                    }
                    // The rest is paid on the issue date, and only for status 5.
                    if (status == 5 && total > paid)
                        cash(order, 0, 0, at(issued), total - paid, QStringLiteral("Оплата при выдаче"));
                } else if (status == 5) {
                    for (const Done& w : works)
                        cash(0, 0, w.id, at(issued), w.amount, QStringLiteral("Оплата работы"));
                }
            }
            for (const Line& l : lines) {
                // A priced stone is paid for on the order day as quantity times unit price.
                if (l.prcOut > 0)
                    cash(0, l.id, 0, at(day), Currency::fromDouble(l.qnt) * Currency::fromDouble(l.prcOut),
                         QStringLiteral("Оплата камня"));
                else if (l.kind == MaterialKind::Metal && l.bqnt > 0 && m_dice.chance(making ? 20 : 4))
                    cash(0, l.id, 0, at(issued.isValid() ? issued : day),
                         -Currency::fromInt(qMax<qint64>(1, qint64(l.bqnt * l.price) / 10 * 10)),
                         QStringLiteral("Выкуп лома"));
            }

            // The day's own cash-book entries.
            if (m_dice.chance(8)) {
                // The bounds are divided by 100 for the draw and multiplied back, so amounts are
                // whole hundreds: -4000 to -500 draws from -40 to -5.
                const CashBookEntry& e = m_dice.pick(CashBookEntries);
                cash(0, 0, 0, at(day),
                     Currency::fromInt(m_dice.between(e.minAmount / 100, e.maxAmount / 100) * 100),
                     text(e.note));
            }
        }

        // A small demo still shows every kind of link.
        const QDateTime last = rules::makeDateTime(orders > 0 ? m_dates.back() : m_start, QTime(18, 30));
        // Only line and work links are forced here. The entries are dated on the last order day at
        // a fixed time.
        if (!m_linkKinds[2] && lastLine > 0)
            cash(0, lastLine, 0, last, Currency::fromInt(1500), QStringLiteral("Оплата камня"));
        if (!m_linkKinds[3] && lastWork > 0)
            cash(0, 0, lastWork, last, Currency::fromInt(500), QStringLiteral("Оплата работы"));

        // All held rows are written and the autonumbers moved before the counter is stored.
        rows.finish();
        m_db.exec(QStringLiteral("UPDATE Cfg SET DocCntr = :c"), {{QStringLiteral("c"), counter}});
        // The batches go out of scope when this method ends, so the pointer must not outlive them.
        m_rows = nullptr;
    }

    db::Connection& m_db;
    Dice m_dice;
    // Unit keys, indexed by Unit.
    qint64 m_units[UnitCount] = {};
    // Set only inside fillMaterials.
    RowInserter* m_tmc = nullptr;
    BatchedRows* m_rows = nullptr; // while the orders are filled
    int m_tmcMv = -1;              // its tables of material lines and money entries
    int m_csh = -1;
    // The materials of each group, in the order of their definition arrays, so the index tables
    // above apply to them.
    std::vector<Material> m_metals, m_scrap, m_stones, m_calibrated, m_gems, m_articles, m_watches, m_others;
    // The works of each group, indexed by WorkGroup.
    std::vector<Work> m_works[GroupCount];
    std::vector<qint64> m_itemTypes, m_brands, m_services;
    std::vector<Customer> m_customers;
    std::vector<qint64> m_firstOrder; // of each customer
    // One date per order, in order; their count is the number of orders filled.
    std::vector<QDate> m_dates;
    // The first day of the period, also used when there are no orders.
    QDate m_start;
    bool m_linkKinds[4] = {}; // none, order, material line, work line
};

} // namespace

void fillDemoDatabase(db::Connection& db, int orders, quint32 seed) {
    // The longer statement limit stays in force for the whole fill and the statistics refresh.
    const db::LongerStatementLimit longer(db, db::statementlimit::LongOperationMs);
    // Everything is written in one transaction and committed only after run returns.
    db::Transaction tx(db);
    // A negative order count is treated as 0, which still fills the reference tables and 20
    // customers.
    DemoFiller(db, seed).run(qMax(0, orders));
    tx.commit();
    // A server plans its queries from statistics, which a table filled at once does not have yet.
    db.dialect().refreshStatistics(db);
}

bool holdsAnyDemo(db::Connection& db) {
    // The demo is recognised by the workshop name that fillWorkshop writes into the slf = 1 row.
    return db.scalar(QStringLiteral("SELECT count(*) FROM Clnt WHERE slf = 1 AND Nm = :nm"),
                     {{QStringLiteral("nm"), QString::fromUtf8(WorkshopName)}})
               .toLongLong() > 0;
}

bool holdsDemo(db::Connection& db, int orders) {
    if (!holdsAnyDemo(db)) return false;
    // Every generated order is dated no later than PeriodEnd, so all of them are counted; other
    // orders in that range would be counted too.
    const QDateTime after = rules::makeDateTime(PeriodEnd.addDays(1));
    return db.scalar(QStringLiteral("SELECT count(*) FROM Dvc WHERE Dt < :after"),
                     {{QStringLiteral("after"), after}})
               .toLongLong() == orders;
}
