#include "tools/tagsim/src/tag_database.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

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
    const std::string name(tag.name());
    if (name.empty()) return E_DBERR_FAIL;
    if (tag.attr.type < dtDigital || tag.attr.type > dtBlob) return E_QVTE_TYPE;
    Tag* existing = byName(name);
    if (existing != nullptr && !replaceSameName) return E_QVTE_TAGNAME_EXIST;
    if (existing != nullptr) {
        // Redefinition keeps the id, the values and the history.
        const int32_t id = existing->attr.id;
        // An id of 0 asks to keep the old one; another id is refused.
        if (tag.attr.id != 0 && tag.attr.id != id) return E_QVTE_TAGID_EXIST;
        // Stored samples are laid out in the tag's type, so a tag with history cannot change it.
        if (existing->attr.type != tag.attr.type && !existing->history.empty()) return E_QVTE_MODIFYTYPE;
        tag.attr.id = id;
        tag.hasSnapshot = existing->hasSnapshot;
        tag.snapshot = std::move(existing->snapshot);
        tag.history = std::move(existing->history);
        tag.historyBytes = existing->historyBytes;
        tag.created = existing->created;
        *existing = std::move(tag);
        return S_DBERR_OK;
    }
    if (byId_.size() >= budget.maxTags) {
        reportBudget("tag");
        return E_QVTE_MEMORY;
    }
    // Takes one past the highest id without filling gaps: 1, 2 and 7 lead to 8.
    if (tag.attr.id == 0) tag.attr.id = byId_.empty() ? 1 : byId_.rbegin()->first + 1;
    if (tag.attr.id <= 0) return E_DBERR_FAIL;
    if (byId_.count(tag.attr.id) != 0) return E_QVTE_TAGID_EXIST;
    tag.attr.error = 0;
    auto owned = std::make_unique<Tag>(std::move(tag));
    Tag* raw = owned.get();
    byName_[name] = raw;
    byId_[raw->attr.id] = std::move(owned);
    return S_DBERR_OK;
}

int TagDatabase::removeTag(std::string_view name) {
    auto it = byName_.find(std::string(name));
    if (it == byName_.end()) return E_QVTE_NOTAG;
    // Copied first, because erasing from byId_ destroys the tag.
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
    // A name set for this database wins over the defaults, which cover 0, 1 and 2; another code
    // yields null.
    auto it = qualities_.find({lower(db), quality});
    if (it != qualities_.end()) return &it->second;
    auto d = defaultQualities_.find(quality);
    return d == defaultQualities_.end() ? nullptr : &d->second;
}

namespace {
size_t soeBytes(const plantlink::SoeRecord& record) { return sizeof record + record.binary.size(); }
}  // namespace

int TagDatabase::addSoe(plantlink::SoeRecord record) {
    if (soeBytes(record) > storageRoom()) {
        reportBudget("storage");
        return E_QVTE_MEMORY;
    }
    soeBytes_ += soeBytes(record);
    auto key = [](const plantlink::SoeRecord& r) { return std::pair(r.item.time, r.item.milliseconds); };
    // upper_bound puts a record after those with the same time and milliseconds, so equals stay in
    // order of arrival.
    auto at = std::upper_bound(soe_.begin(), soe_.end(), record,
                               [&](const auto& a, const auto& b) { return key(a) < key(b); });
    soe_.insert(at, std::move(record));
    return S_DBERR_OK;
}

void TagDatabase::removeSoeIf(const std::function<bool(const plantlink::SoeRecord&)>& doomed) {
    std::erase_if(soe_, doomed);
    // Counted afresh from what is left, as the erasure does not tell how many bytes it freed.
    soeBytes_ = 0;
    for (const auto& r : soe_) soeBytes_ += soeBytes(r);
}

size_t TagDatabase::storedBytes() const {
    size_t n = soeBytes_;
    // Walks all tags on each call, so its cost grows with their number. A text snapshot counts
    // besides its copy in the history.
    for (const auto& [id, tag] : byId_) n += tag->historyBytes + tag->snapshot.data.size();
    return n;
}

size_t TagDatabase::storageRoom() const {
    const size_t used = storedBytes();
    // If usage passes the budget, a plain unsigned subtraction would wrap round to a huge number.
    return used >= budget.maxBytes ? 0 : budget.maxBytes - used;
}

void TagDatabase::reportBudget(const char* which) {
    std::atomic<bool>& reported = std::string_view(which) == "tag" ? tagBudgetReported_ : storageBudgetReported_;
    // The flag is atomic, so of several callers at once a single one prints.
    if (reported.exchange(true)) return;
    if (std::string_view(which) == "tag")
        std::fprintf(stderr, "tagsim: the tag budget (%zu tags) is spent; further tags are refused with 167\n",
                     budget.maxTags);
    else
        std::fprintf(stderr, "tagsim: the storage budget (%zu MiB) is spent; further values are refused with 167\n",
                     budget.maxBytes >> 20);
}

}  // namespace tagsim
