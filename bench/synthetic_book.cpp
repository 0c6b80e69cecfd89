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
const std::array<const char *, 8> kInfo = {"", "Met at the conference", "Prefers e-mail",
                                           "Birthday in spring; call after six", "Old school friend",
                                           "Supplier: invoices monthly", "Neighbour, has the spare key",
                                           "Dentist. Ask for the morning slot"};

// A small fixed generator, the same sequence on every platform.
struct Random {
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint64_t below(uint64_t n) { return next() % n; }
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
    QFile file(QStringLiteral(ZENDREL_SCHEMA));
    if (!file.open(QIODevice::ReadOnly))
        throw store::StoreError(-1, "The schema " ZENDREL_SCHEMA " cannot be read.");
    return file.readAll().toStdString();
}

std::string lowerAscii(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return s;
}

} // namespace

SyntheticNames::SyntheticNames(int64_t rows) : count_(std::max<int64_t>(1, rows / 9)) {}

std::string SyntheticNames::name(int64_t k) const
{
    const int64_t firsts = kFirst.size(), initials = 26, lasts = kLast.size();
    const int64_t combos = firsts * initials * lasts;
    std::string name = std::string(kFirst[k % firsts]) + ' ' + char('A' + (k / firsts) % initials) + ". " +
                       kLast[(k / firsts / initials) % lasts];
    const int64_t generation = k / combos;
    name += generation < int64_t(kSuffix.size()) ? kSuffix[generation] : " " + std::to_string(generation);
    // One name in ten as another program may have stored it: in lower case.
    return k % 10 == 7 ? lowerAscii(name) : name;
}

BookShape makeSyntheticBook(const std::string &path, int64_t rows, uint64_t seed)
{
    using namespace store::contacts;
    store::createDatabase(path, schemaText());
    store::Database db(path, store::Database::Mode::ReadWrite);
    // Filled the way an import would be: one prepared insert, one transaction.
    store::Statement insert(db, insertStatement());
    store::Transaction transaction(db);

    SyntheticNames synthetic(rows);
    std::vector<bool> used(size_t(synthetic.count()), false);
    Random random{seed};
    BookShape shape;
    shape.rows = rows;
    const QDate firstDay(2004, 1, 1);
    int64_t bytes = 0;
    for (int64_t i = 0; i < rows; ++i) {
        const int64_t k = int64_t(random.below(uint64_t(synthetic.count())));
        shape.distinctNames += used[size_t(k)] ? 0 : 1;
        used[size_t(k)] = true;
        const std::string name = synthetic.name(k);
        std::string handle = lowerAscii(std::string(kLast[random.below(kLast.size())]));
        std::erase_if(handle, [](char c) { return c == '\'' || (c & 0x80); });
        const bool apartment = random.below(3) == 0;
        const std::string values[] = {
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
            dateText(firstDay.addDays(qint64(random.below(7300)))).toStdString(),
        };
        for (size_t c = 0; c < kColumns.size(); ++c) {
            insert.bind(int(c) + 1, values[c]);
            bytes += int64_t(values[c].size());
        }
        insert.step();
        insert.reset();
    }
    transaction.commit();
    shape.bytesPerRow = rows ? double(bytes) / double(rows) : 0;
    return shape;
}

} // namespace bench
