/*
 * Creates the database under a .partial name, applies the schema with a rollback journal, closes
 * it, and only then renames it onto the path.
 */
#include "store/create_database.h"

#include "store/sqlite.h"

#include <filesystem>

namespace store {

void createDatabase(const std::string &path, const std::string &schemaSql)
{
    std::filesystem::path partial = path + ".partial";
    std::filesystem::remove(partial);
    {
        Database db(partial.string(), Database::Mode::Create);
        db.exec("pragma journal_mode = delete");
        db.exec(schemaSql.c_str());
    }
    std::filesystem::rename(partial, path);
}

} // namespace store
