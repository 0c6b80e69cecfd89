/*
 * Generates synthetic contacts that depend only on seed, size and kind, and writes them into a new
 * address book. SyntheticNames turns an index k into a name. In the repeated kind it reads k as
 * mixed-radix digits over fixed lists; in the real kind it picks a script from k and spells k over
 * that script's lists. forEachSyntheticRow draws one index per row with a seeded Random, fills the
 * other thirteen values from the same generator and counts distinct names and bytes.
 * makeSyntheticBook creates the database from the schema file and feeds every row through one
 * prepared insert inside one transaction.
 */
#include "bench/synthetic_book.h"

#include "store/contact_table.h"
#include "store/create_database.h"
#include "store/sqlite.h"

#include <QDate>
#include <QFile>

#include <array>
#include <vector>

namespace bench {
namespace {

// Together with kLast and kSuffix these set how many repeated names exist: 48 × 26 initials × 64 =
// 79,872 before a suffix is needed.
const std::array<const char *, 48> kFirst = {
    "James", "Mary", "Robert", "Patricia", "John", "Jennifer", "Michael", "Linda", "David", "Elizabeth",
    "William", "Barbara", "Richard", "Susan", "Joseph", "Jessica", "Thomas", "Sarah", "Charles", "Karen",
    "Christopher", "Nancy", "Daniel", "Lisa", "Matthew", "Betty", "Anthony", "Margaret", "Mark", "Sandra",
    "José", "Zoë", "Ángel", "Émile", "Søren", "Łukasz", "Chloé", "Jürgen", "Inés", "François",
    "Priya", "Wei", "Yuki", "Olumide", "Fatima", "Dmitri", "Siobhán", "Björn"};
const std::array<const char *, 64> kLast = {
    "Smith", "Johnson", "Williams", "Brown", "Jones", "Garcia", "Miller", "Davis", "Rodriguez", "Martinez",
    "Hernandez", "Lopez", "Gonzalez", "Wilson", "Anderson", "Thomas", "Taylor", "Moore", "Jackson", "Martin",
    "Lee", "Perez", "Thompson", "White", "Harris", "Sanchez", "Clark", "Ramirez", "Lewis", "Robinson",
    "Walker", "Young", "Allen", "King", "Wright", "Scott", "Torres", "Nguyen", "Hill", "Flores",
    "Müller", "Øster", "Núñez", "Dvořák", "Kowalski", "O'Brien", "Lefèvre", "Gómez", "Schäfer", "Åberg",
    "Nakamura", "Okafor", "Ivanova", "Rossi", "Bianchi", "Dubois", "Fernández", "Novak", "Horvath", "Kaya",
    "Murphy", "Kelly", "Byrne", "Walsh"};
// Index 0 is empty, so the first generation of a name has no suffix.
const std::array<const char *, 6> kSuffix = {"", " Jr", " Sr", " II", " III", " IV"};
const std::array<const char *, 40> kCity = {
    "New York", "Los Angeles", "Chicago", "Houston", "Phoenix", "Philadelphia", "San Antonio", "San Diego",
    "Dallas", "Austin", "Toronto", "Montréal", "Vancouver", "London", "Manchester", "Dublin", "Paris",
    "Lyon", "Zürich", "München", "Köln", "Wien", "Kraków", "Malmö", "Göteborg", "Århus", "São Paulo",
    "Bogotá", "México", "Madrid", "A Coruña", "Lisboa", "Roma", "Milano", "Athens", "Istanbul", "Mumbai",
    "Tokyo", "Sydney", "Auckland"};
const std::array<const char *, 12> kStreet = {"Maple Street", "Oak Avenue", "Main Street", "Pine Road",
                                              "Cedar Lane", "Elm Drive", "Lake View Road", "Hill Crescent",
                                              "Rue de la Paix", "Königstraße", "Via Roma", "Calle Mayor"};
const std::array<const char *, 12> kState = {"California", "Texas", "New York", "Ontario", "Bavaria", "Île-de-France",
                                             "Lombardy", "Scotland", "Queensland", "Florida", "Quebec", "Andalucía"};
// The empty first entry leaves some rows without a note.
const std::array<const char *, 8> kInfo = {"", "Met at the conference", "Prefers e-mail",
                                           "Birthday in spring; call after six", "Old school friend",
                                           "Supplier: invoices monthly", "Neighbour, has the spare key",
                                           "Dentist. Ask for the morning slot"};

// Real names, by script: given names, the middle part (initials, or the
// middle names of family-first names) and family names.
struct Script {
    // realName uses the sizes of these lists as the radices in which it writes k.
    std::vector<const char *> given, middle, family;
    bool familyFirst; // and written without spaces where `joiner` is empty
    // Used only by family-first scripts; the given-first form always puts single spaces between
    // parts.
    const char *joiner;
};

// Built once, on first call, as a function-local static, and handed out by reference like the
// other scripts.
const Script &plainLatin()
{
    static const Script s{{"James", "Mary", "Robert", "Patricia", "John", "Jennifer", "Michael", "Linda", "David",
                           "Elizabeth", "William", "Barbara", "Richard", "Susan", "Joseph", "Jessica", "Thomas",
                           "Sarah", "Charles", "Karen", "Priya", "Wei", "Yuki", "Olumide", "Fatima", "Dmitri",
                           "Hannah", "Oliver", "Amelia", "Noah", "Grace", "Liam", "Aisha", "Mateo", "Ingrid", "Kofi",
                           "Leila", "Ravi", "Sven", "Tamar"},
                          {"A.", "B.", "C.", "D.", "E.", "F.", "G.", "H.", "J.", "K.", "L.", "M.", "N.", "P.", "R.",
                           "S.", "T.", "W."},
                          {"Smith", "Johnson", "Williams", "Brown", "Jones", "Garcia", "Miller", "Davis", "Wilson",
                           "Anderson", "Taylor", "Moore", "Jackson", "Martin", "Lee", "Thompson", "White", "Harris",
                           "Clark", "Lewis", "Robinson", "Walker", "Young", "Allen", "King", "Wright", "Scott", "Hill",
                           "Nakamura", "Okafor", "Rossi", "Bianchi", "Novak", "Kaya", "Murphy", "Kelly", "Byrne",
                           "Walsh", "O'Brien", "Van der Berg", "MacLeod", "Fitzgerald", "Lindqvist", "Haddad",
                           "Mensah", "Petrov", "Sato", "Chen", "Singh", "Das"},
                          false, " "};
    return s;
}

const Script &accentedLatin()
{
    static const Script s{{"José", "Zoë", "Ángel", "Émile", "Søren", "Łukasz", "Chloé", "Jürgen", "Inés", "François",
                           "Siobhán", "Björn", "Hélène", "Agnès", "Benoît", "Çağla", "Dóra", "Eléonore", "Göran",
                           "Håkon", "Íñigo", "Jérôme", "Kärt", "Léa", "Márta", "Núria", "Òscar", "Pál", "Réka",
                           "Šárka", "Tomáš", "Ümit", "Žofia", "Ævar", "Øystein", "Renée", "Anaïs", "Zoltán",
                           "Dagný", "Maël"},
                          {"A.", "B.", "Č.", "D.", "É.", "F.", "G.", "H.", "J.", "K.", "L.", "M.", "Ñ.", "Ó.", "R.",
                           "Š.", "T.", "Ž."},
                          {"Müller", "Øster", "Núñez", "Dvořák", "Kowalczyk", "Lefèvre", "Gómez", "Schäfer", "Åberg",
                           "Fernández", "Horváth", "Çelik", "Şahin", "Jovanović", "Nowakowski", "Brontë", "Grönholm",
                           "Sørensen", "Þórsson", "Ibáñez", "Peña", "Mäkinen", "Łęcka", "Öztürk", "Kovačević",
                           "Dubé", "Côté", "Bélanger", "Gagné", "Lévesque", "Bouchard-Hébert", "Strauß", "Weiß",
                           "Köhler", "Krüger", "Ferrão", "Gonçalves", "Magalhães", "Dùbhghlas", "Ó Súilleabháin",
                           "Mañas", "Vázquez", "Żelazny", "Świątek", "Dąbrowski", "Nykänen", "Ångström", "Ærbø",
                           "Velázquez", "Müller-Lüdenscheidt"},
                          false, " "};
    return s;
}

const Script &cyrillic()
{
    static const Script s{{"Александр", "Мария", "Дмитрий", "Ольга", "Сергей", "Анна", "Иван", "Екатерина",
                           "Николай", "Татьяна", "Юрий", "Светлана", "Андрей", "Наталья", "Алексей", "Ёлка"},
                          {"А.", "Б.", "В.", "Г.", "Д.", "Е.", "Ж.", "И.", "К.", "Л.", "М.", "Н.", "О.", "П.", "С."},
                          {"Иванов", "Смирнова", "Кузнецов", "Попова", "Соколов", "Лебедева", "Новиков", "Морозова",
                           "Петров", "Волкова", "Фёдоров", "Ёлкина", "Шевченко", "Ковальчук", "Бондаренко",
                           "Ткаченко", "Яковлев", "Щербакова", "Жуков", "Ющенко"},
                          false, " "};
    return s;
}

const Script &greek()
{
    static const Script s{{"Γιώργος", "Μαρία", "Νίκος", "Ελένη", "Κώστας", "Αικατερίνη", "Δημήτρης", "Σοφία",
                           "Γιάννης", "Ευαγγελία", "Παναγιώτης", "Χριστίνα"},
                          {"Α.", "Β.", "Γ.", "Δ.", "Ε.", "Θ.", "Κ.", "Λ.", "Μ.", "Ν.", "Π.", "Σ."},
                          {"Παπαδόπουλος", "Οικονόμου", "Γεωργίου", "Νικολάου", "Καραγιάννης", "Βλάχου",
                           "Αθανασίου", "Μακρή", "Ζαχαρίου", "Ψαρράς", "Ξενάκης", "Χατζηδάκη"},
                          false, " "};
    return s;
}

const Script &vietnamese()
{
    static const Script s{{"Anh", "Bảo", "Châu", "Dũng", "Giang", "Hương", "Khoa", "Linh", "Phương", "Quân", "Thảo",
                           "Tuấn", "Việt", "Yến", "Hải", "Nhung", "Đạt", "Trâm", "Lộc", "Mỹ"},
                          {"Văn", "Thị", "Hữu", "Đức", "Minh", "Ngọc", "Thanh", "Quốc", "Gia", "Xuân"},
                          {"Nguyễn", "Trần", "Lê", "Phạm", "Hoàng", "Huỳnh", "Phan", "Vũ", "Võ", "Đặng", "Bùi",
                           "Đỗ", "Hồ", "Ngô", "Dương", "Lý"},
                          true, " "};
    return s;
}

const Script &eastAsian()
{
    // The empty middle entry gives some names no middle part, and the empty joiner runs the parts
    // together.
    static const Script s{{"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "涛", "明", "超",
                           "太郎", "花子", "翔", "陽菜", "蓮", "結衣", "민준", "서연", "지우", "하은"},
                          {"", "小", "文", "志", "建", "国", "美", "子"},
                          {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "佐藤", "鈴木", "高橋",
                           "田中", "渡辺", "伊藤", "김", "이", "박", "최", "정"},
                          true, ""};
    return s;
}

// A small fixed generator, the same sequence on every platform.
struct Random {
    uint64_t state;
    uint64_t next()
    {
        // Each call adds a fixed odd step to the state and mixes the sum with xor-shifts and
        // multiplications; the state alone decides the output, so equal seeds give equal
        // sequences.
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The remainder maps the output into 0 to n − 1; n must not be 0.
    uint64_t below(uint64_t n) { return next() % n; }
    // K comes from the array's type, so the drawn index always lies within it.
    template <size_t K> const char *pick(const std::array<const char *, K> &a) { return a[below(K)]; }
    std::string digits(int count)
    {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += char('0' + below(10));
        return s;
    }
};

std::string schemaText()
{
    // ZENDREL_SCHEMA must expand to a string literal: it is the file path and is also joined into
    // the error text by literal concatenation.
    QFile file(QStringLiteral(ZENDREL_SCHEMA));
    if (!file.open(QIODevice::ReadOnly))
        throw store::StoreError(-1, "The schema " ZENDREL_SCHEMA " cannot be read.");
    return file.readAll().toStdString();
}

std::string lowerAscii(std::string s)
{
    // Only A to Z change; the bytes of multibyte UTF-8 letters are left alone, so "Müller" becomes
    // "müller".
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return s;
}

} // namespace

// Real names draw from six times as many indices as rows, repeated ones from a ninth; both are at
// least 1, so 1,000 rows give 6,000 or 111, and 0 to 8 repeated rows give 1.
SyntheticNames::SyntheticNames(int64_t rows, NameKind kind)
    : count_(kind == NameKind::Real ? std::max<int64_t>(1, rows * 6) : std::max<int64_t>(1, rows / 9)), kind_(kind)
{
}

std::string SyntheticNames::realName(int64_t k) const
{
    // The script is drawn; the parts spell k out, so that names of one
    // script repeat only past all the ways of putting its parts together.
    Random random{uint64_t(k)};
    // The draw is seeded with k and taken before part() changes k, so an index always gets the
    // same script: of 100 draws, 37 plain Latin, 48 accented Latin, 5 Cyrillic, 3 Greek, 4
    // Vietnamese and 3 East Asian.
    const uint64_t draw = random.below(100);
    const Script &script = draw < 37   ? plainLatin()
                           : draw < 85 ? accentedLatin()
                           : draw < 90 ? cyrillic()
                           : draw < 93 ? greek()
                           : draw < 97 ? vietnamese()
                                       : eastAsian();
    // Each call takes the lowest digit of k in the base of the list's size and divides it away, so
    // given, middle and family use successive digits.
    auto part = [&](const std::vector<const char *> &list) {
        const char *p = list[size_t(k % int64_t(list.size()))];
        k /= int64_t(list.size());
        return std::string(p);
    };
    // For example, k = 45 in plain Latin (40 given, 18 middle and 50 family names) takes given[5]
    // and leaves 1, takes middle[1] and leaves 0, then takes family[0].
    const std::string given = part(script.given), middle = part(script.middle), family = part(script.family);
    const std::string j = script.joiner;
    if (script.familyFirst) {
        const std::string name = family + j + (middle.empty() ? "" : middle + j) + given;
        // What remains of k after the three parts counts repeats of this combination: a remainder
        // of 1 appends " 2".
        return k > 0 ? name + ' ' + std::to_string(k + 1) : name;
    }
    // A second family name where the first ones run out, as with "Smith-Jones".
    const int64_t second = k % int64_t(script.family.size() + 1);
    k /= int64_t(script.family.size() + 1);
    const std::string name = given + ' ' + middle + ' ' + family + (second ? "-" + std::string(script.family[size_t(second - 1)]) : "");
    // The rest selects a suffix, and past the five real ones the number itself is appended, as "
    // 6".
    return name + (k < int64_t(kSuffix.size()) ? kSuffix[size_t(k)] : " " + std::to_string(k));
}

std::string SyntheticNames::name(int64_t k) const
{
    if (kind_ == NameKind::Real)
        return realName(k);
    // Mixed radix again: the first name changes fastest, then the initial, then the last name.
    const int64_t firsts = kFirst.size(), initials = 26, lasts = kLast.size();
    const int64_t combos = firsts * initials * lasts;
    // For example, k = 100 gives kFirst[4], the initial 'C' (100 / 48 = 2, and 2 % 26 = 2) and
    // kLast[0]; its generation, 100 / 79,872 = 0, adds no suffix.
    std::string name = std::string(kFirst[k % firsts]) + ' ' + char('A' + (k / firsts) % initials) + ". " +
                       kLast[(k / firsts / initials) % lasts];
    const int64_t generation = k / combos;
    name += generation < int64_t(kSuffix.size()) ? kSuffix[generation] : " " + std::to_string(generation);
    // One name in ten as another program may have stored it: in lower case.
    return k % 10 == 7 ? lowerAscii(name) : name;
}

BookShape forEachSyntheticRow(int64_t rows, uint64_t seed, NameKind kind, const std::function<void(const SyntheticRow &)> &take)
{
    SyntheticNames synthetic(rows, kind);
    // One flag per possible index, so distinctNames counts each index only on its first use.
    std::vector<bool> used(size_t(synthetic.count()), false);
    Random random{seed};
    BookShape shape;
    shape.rows = rows;
    const QDate firstDay(2004, 1, 1);
    int64_t bytes = 0;
    for (int64_t i = 0; i < rows; ++i) {
        // Indices are drawn with replacement, so names also repeat by chance; a name depends only
        // on k, and the seed decides only which k each row gets.
        const int64_t k = int64_t(random.below(uint64_t(synthetic.count())));
        shape.distinctNames += used[size_t(k)] ? 0 : 1;
        used[size_t(k)] = true;
        const std::string name = synthetic.name(k);
        // The handle is a lower-case last name with apostrophes and every byte that has its high
        // bit set removed: "O'Brien" gives "obrien" and "Müller" gives "mller".
        std::string handle = lowerAscii(std::string(kLast[random.below(kLast.size())]));
        std::erase_if(handle, [](char c) { return c == '\'' || (c & 0x80); });
        // About one row in three gets an apartment line; the others store an empty string.
        const bool apartment = random.below(3) == 0;
        // A braced list is evaluated left to right, so the draws happen in this order, and
        // reordering would change every later value; the order must also match the table's
        // columns, since the values are bound by position. The date is the first day plus 0 to
        // 7,299 days.
        const SyntheticRow values = {
            name,
            std::to_string(1 + random.below(9999)) + ' ' + random.pick(kStreet),
            apartment ? "Apt " + std::to_string(1 + random.below(400)) : std::string(),
            random.pick(kCity),
            random.pick(kState),
            random.digits(5),
            "+" + std::to_string(1 + random.below(99)),
            "555-" + random.digits(3) + '-' + random.digits(4),
            "555-" + random.digits(3) + '-' + random.digits(4),
            "07" + random.digits(3) + ' ' + random.digits(6),
            handle + '.' + random.digits(4) + "@mail.example.com",
            "https://www." + handle + ".example.org",
            random.pick(kInfo),
            store::contacts::dateText(firstDay.addDays(qint64(random.below(7300)))).toStdString(),
        };
        // Counts the UTF-8 bytes of all fourteen values.
        for (const std::string &value : values)
            bytes += int64_t(value.size());
        take(values);
    }
    // A book of zero rows reports 0 instead of dividing by zero.
    shape.bytesPerRow = rows ? double(bytes) / double(rows) : 0;
    return shape;
}

BookShape makeSyntheticBook(const std::string &path, int64_t rows, uint64_t seed, NameKind kind)
{
    using namespace store::contacts;
    store::createDatabase(path, schemaText());
    store::Database db(path, store::Database::Mode::ReadWrite);
    // Filled the way an import would be: one prepared insert, one transaction.
    store::Statement insert(db, insertStatement());
    store::Transaction transaction(db);
    const BookShape shape = forEachSyntheticRow(rows, seed, kind, [&](const SyntheticRow &values) {
        // SQLite numbers its parameters from 1, so value c goes to parameter c + 1.
        for (size_t c = 0; c < values.size(); ++c)
            insert.bind(int(c) + 1, values[c]);
        insert.step();
        // Resetting lets the same statement run again with the next row's values.
        insert.reset();
    });
    // All rows go in under this single commit.
    transaction.commit();
    return shape;
}

} // namespace bench
