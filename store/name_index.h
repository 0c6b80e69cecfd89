#pragma once
// Finds the rows that hold a name, compared by its key (contact.h), in
// memory: SQLite's own indexes fold the case of ASCII letters only, and the
// file must stay readable by any SQLite tool, so it holds no collation of
// ours. Each row is kept as a hash of its name's key and its row id.

#include "store/sqlite.h"

#include <QString>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace store {

class NameIndex {
public:
    // Every row's name, read on the given connection.
    static NameIndex read(const Database &db);

    // The rows whose name may have this key, in row id order; rows whose
    // key only shares the hash are among them, so callers check the name.
    std::vector<int64_t> candidates(const QString &name) const;
    void add(int64_t rowid, const QString &name);
    void remove(int64_t rowid, const QString &name);
    size_t size() const { return entries_.size() + recent_.size() + added_.size() - gone_; }

    // The hash of a name's key; plain ASCII is folded without a QString.
    static uint64_t keyHash(std::string_view utf8);
    static uint64_t keyHash(const QString &name);

private:
    using Entry = std::pair<uint64_t, int64_t>; // hash, row id
    static constexpr int64_t kGone = INT64_MIN;
    // Rows added go to the short, unsorted `added_`, which is searched
    // entry by entry; sorted, it joins `recent_` now and then, and that the
    // large `entries_` (both sorted by hash). A removed row is marked gone
    // in place, and the gone are swept out once they are many. So a bulk
    // import of many contacts costs no move of the whole index, nor of
    // `recent_`, a row.
    void merge(std::vector<Entry> &into, std::vector<Entry> &from);
    std::vector<Entry> entries_;
    std::vector<Entry> recent_;
    std::vector<Entry> added_;
    size_t gone_ = 0;
};

} // namespace store
