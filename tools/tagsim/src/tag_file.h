// The tag file of the simulator: one tag a line,
//   id | name | type | database | database tag name | description | unit | flag | value
// (fields after the name may be left out; id 0 lets the simulator choose;
// type by name: digital int32 float32 int64 float64 string blob, or 1-7).
// Further lines:
//   @quality DATABASE CODE NAME          quality name of a database
//   @history NAME TIME VALUE [QUALITY]   a stored history value
//   # comment
// The file is UTF-8 (converted to GBK) unless told to be GBK already.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tagsim/src/tag_database.h"

namespace tagsim {

struct LoadOptions {
    bool gbk = false;          // the text is GBK already
    int32_t now = 0;           // time of loaded values and the end of generated history
    int historyHours = 24;     // generated history span (0: none)
    int historyStep = 60;      // seconds between generated values
};

// Loads lines into the database. Returns the problems found ("line N: ...");
// lines with problems are skipped.
std::vector<std::string> loadTagText(TagDatabase& db, std::string_view text, const LoadOptions& options,
                                     bool replaceExisting = true);

// The built-in sample plant used when no tag file is given.
std::string_view sampleTagText();

// Generates history (and the snapshot) for a tag that has no values yet.
void generateValues(Tag& tag, const LoadOptions& options);

// Parses a type name or number; 0 when unknown.
int parseTypeName(std::string_view text);

}  // namespace tagsim
