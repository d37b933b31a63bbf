/*
 * Stores the tags under two indexes that must change together: byId_ owns the Tag objects and
 * byName_ holds plain pointers to them. The methods take no lock, so the caller holds mutex for
 * the call and for as long as it uses a returned pointer. A Tag keeps its address through a
 * redefinition and loses it in removeTag().
 */
#include "tag_database.h"

#include <algorithm>
#include <cctype>

namespace tagsim {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

t_tagitemex Tag::extended() const {
    t_tagitemex ex{};
    ex.item = attr;
    ex.lowlimit = lowlimit;
    ex.highlimit = highlimit;
    ex.created = created;
    ex.modified = modified;
    plantlink::setField(ex.creator, creator);
    ex.archive = archive;
    ex.precision = precision;
    return ex;
}

int TagDatabase::addTag(Tag tag, bool replaceSameName) {
    // A copy, because name() refers to the text inside tag, which is moved from below.
    const std::string name(tag.name());
    if (name.empty()) return E_DBERR_FAIL;
    if (tag.attr.type < dtDigital || tag.attr.type > dtBlob) return E_QVTE_TYPE;
    Tag* existing = byName(name);
    if (existing != nullptr && !replaceSameName) return E_QVTE_TAGNAME_EXIST;
    if (existing != nullptr) {
        // Redefinition keeps the id, the values and the history.
        const int32_t id = existing->attr.id;
        // A redefinition may give id 0 or repeat the present id; another id is refused.
        if (tag.attr.id != 0 && tag.attr.id != id) return E_QVTE_TAGID_EXIST;
        // Stored samples have the old type, so the type may change only while the history is
        // empty.
        if (existing->attr.type != tag.attr.type && !existing->history.empty()) return E_QVTE_MODIFYTYPE;
        tag.attr.id = id;
        tag.hasSnapshot = existing->hasSnapshot;
        tag.snapshot = std::move(existing->snapshot);
        tag.history = std::move(existing->history);
        tag.created = existing->created;
        *existing = std::move(tag);
        return S_DBERR_OK;
    }
    // One past the largest id, not the first gap: ids 1, 2 and 9 give 10.
    if (tag.attr.id == 0) tag.attr.id = byId_.empty() ? 1 : byId_.rbegin()->first + 1;
    if (tag.attr.id <= 0) return E_DBERR_FAIL;
    if (byId_.count(tag.attr.id) != 0) return E_QVTE_TAGID_EXIST;
    tag.attr.error = 0;
    auto owned = std::make_unique<Tag>(std::move(tag));
    // Taken before owned is moved into byId_, since owned is null afterwards.
    Tag* raw = owned.get();
    byName_[name] = raw;
    byId_[raw->attr.id] = std::move(owned);
    return S_DBERR_OK;
}

int TagDatabase::removeTag(std::string_view name) {
    auto it = byName_.find(std::string(name));
    if (it == byName_.end()) return E_QVTE_NOTAG;
    // Read first, because erasing the name makes the iterator invalid.
    const int32_t id = it->second->attr.id;
    byName_.erase(it);
    byId_.erase(id);
    return S_DBERR_OK;
}

Tag* TagDatabase::byName(std::string_view name) {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

Tag* TagDatabase::byId(int32_t id) {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second.get();
}

void TagDatabase::setQualityName(std::string_view db, int quality, std::string name) {
    qualities_[{lower(db), quality}] = std::move(name);
}

const std::string* TagDatabase::qualityName(std::string_view db, int quality) const {
    auto it = qualities_.find({lower(db), quality});
    // A name set for the database hides the default name of the same code.
    if (it != qualities_.end()) return &it->second;
    auto d = defaultQualities_.find(quality);
    return d == defaultQualities_.end() ? nullptr : &d->second;
}

void TagDatabase::addSoe(plantlink::SoeRecord record) {
    auto key = [](const plantlink::SoeRecord& r) { return std::pair(r.item.time, r.item.milliseconds); };
    // upper_bound puts a record behind those of equal time and milliseconds, so ties stay in order
    // of arrival.
    auto at = std::upper_bound(soe.begin(), soe.end(), record,
                               [&](const auto& a, const auto& b) { return key(a) < key(b); });
    soe.insert(at, std::move(record));
}

}  // namespace tagsim
