#include "cards/card_table.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <iterator>
#include <limits>
#include <optional>

#include "cards/card_fields.h"
#include "platform/file_io.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/profile_store.h"
#include "platform/text_lines.h"

namespace quillmar {
namespace {

// Shows control characters of a name in a message as escapes, so the message
// stays one line.
std::string printable(std::string_view text) {
    std::string shown;
    for (char c : text) {
        if (c == '\r') {
            shown += "\\r";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\0') {
            shown += "\\0";
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string_view breakKind(std::string_view text) {
    // One pass over every name and text of a table: bytes below 0x0E are rare.
    bool nul = false;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > '\r') continue;
        if (c == '\r' || c == '\n') return "a line break";
        nul = nul || c == '\0';
    }
    return nul ? "a NUL character" : std::string_view();
}

void appendTableField(std::string& row, const CardField& field, const CCardRecord& record) {
    switch (field.kind) {
        case FieldKind::Text:
            row += field.tablePrefix;
            row += record.*field.text;
            return;
        case FieldKind::Number:
            appendValue(row, field.tableFormat, record.*field.number);
            return;
        case FieldKind::Integer:
            appendValue(row, field.tableFormat, record.*field.integer);
            return;
    }
}

// formatCardTableRow's text appended to `row`.
void appendCardTableRow(std::string& row, std::string_view name, const CCardRecord& record) {
    row += name;
    for (const CardField& field : kCardFields) {
        row += ',';
        appendTableField(row, field, record);
    }
}

// The fields of a row as strtok hands them out: split at every comma and
// blank, a run of them counting as one separator.
class RowFields {
public:
    explicit RowFields(std::string_view row) : m_rest(row) {}

    std::optional<std::string_view> next() {
        std::size_t start = 0;
        while (start < m_rest.size() && isSeparator(m_rest[start])) ++start;
        if (start == m_rest.size()) {
            m_rest = {};
            return std::nullopt;
        }
        std::size_t end = start;
        while (end < m_rest.size() && !isSeparator(m_rest[end])) ++end;
        const std::string_view field = m_rest.substr(start, end - start);
        m_rest.remove_prefix(end);
        return field;
    }

private:
    static bool isSeparator(char c) { return c == ',' || c == ' ' || c == '\n'; }
    std::string_view m_rest;
};

// The float read, truncated toward zero; values beyond the int range saturate.
int truncateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

CardEntry parseRow(std::string_view row) {
    auto record = std::make_unique<CCardRecord>();
    ResetRecord(*record);
    RowFields fields(row);
    std::string name(fields.next().value_or(std::string_view{}));
    // Fields the row does not reach stay unset.
    for (const CardField& field : kCardFields) {
        const auto text = fields.next();
        if (!text) break;
        switch (field.kind) {
            case FieldKind::Text:
                // The prefix's length is dropped, whatever stands there.
                (*record).*field.text =
                    std::string(text->substr(std::min(field.tablePrefix.size(), text->size())));
                break;
            case FieldKind::Number:
                (*record).*field.number = parseDouble(*text);
                break;
            case FieldKind::Integer:
                (*record).*field.integer = truncateToInt(parseDouble(*text));
                break;
        }
    }
    return CardEntry{std::move(name), std::move(record)};
}

// Whether a reader would split the text: it holds a comma or a blank. A
// loop: find_first_of calls memchr once per character.
bool holdsSeparator(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c == ',' || c == ' '; });
}

bool beginsWithRowDigit(std::string_view line) {
    return !line.empty() && line.front() >= '4' && line.front() <= '6';
}

// The passes over a list go in list order, which is not the order the
// records were made in: a record asked for a few cards ahead is in the cache
// when its turn comes. docs/performance.md#records-ahead
template <class Iterator>
void fetchAhead(Iterator entry, Iterator end) {
    constexpr std::ptrdiff_t kAhead = 8;
    if (end - entry <= kAhead) return;
    if (const CCardRecord* record = entry[kAhead].record.get()) {
        const auto* bytes = reinterpret_cast<const char*>(record);
        for (std::size_t line = 0; line < sizeof(CCardRecord); line += 64) {
            __builtin_prefetch(bytes + line);
        }
    }
}

// The bytes of a row of the usual length, with its line end.
constexpr std::size_t kUsualRowBytes = 128;

// Lists shorter than kItemsForTwoThreads are formatted and checked on one
// thread, and tables of fewer bytes than as many usual rows read on one
// (1 MiB): docs/performance.md#two-threads
bool inTwoThreads(const CardList& list) {
    return static_cast<std::size_t>(list.size()) >= kItemsForTwoThreads;
}
constexpr std::size_t kTableBytesForTwoThreads = kItemsForTwoThreads * kUsualRowBytes;

std::vector<CardEntry> parseRows(std::string_view text) {
    std::vector<CardEntry> rows;
    while (!text.empty()) {
        std::string_view line = takeTextLine(text);
        // A line read as a C string ends at its first NUL.
        line = line.substr(0, line.find('\0'));
        if (beginsWithRowDigit(line)) rows.push_back(parseRow(line));
    }
    return rows;
}

// The rows of the cards with a record, each with its line end, appended to `rows`.
template <class Iterator, class Text>
void formatRows(Iterator begin, Iterator end, Text& rows) {
    std::string row;  // one for every row: its memory is reused
    for (auto entry = begin; entry != end; ++entry) {
        fetchAhead(entry, end);
        if (!entry->record) continue;
        // An empty field would vanish on reading and shift every later one.
        if (entry->record->sameAs.empty()) entry->record->sameAs = "-";
        row.clear();
        appendCardTableRow(row, entry->name, *entry->record);
        row += "\r\n";
        rows.append(row);
    }
}

// What findUnwritableCard says of the cards in [begin, end).
template <class Iterator>
std::string firstUnwritableCard(Iterator begin, Iterator end) {
    for (auto entry = begin; entry != end; ++entry) {
        fetchAhead(entry, end);
        if (!entry->record) continue;
        std::string_view kind = breakKind(entry->name);
        std::string_view where = "name";
        for (const CardField& field : kCardFields) {
            if (!kind.empty()) break;
            if (field.kind != FieldKind::Text) continue;
            kind = breakKind((*entry->record).*field.text);
            where = field.profileKey;
        }
        if (!kind.empty()) {
            return "card \"" + printable(entry->name) + "\" holds " + std::string(kind) +
                   " in its " + std::string(where);
        }
    }
    return {};
}

// The warnings of cardTableLimits for the cards in [begin, end).
template <class Iterator>
std::vector<CardWarning> tableWarnings(Iterator begin, Iterator end) {
    std::vector<CardWarning> warnings;
    for (auto entry = begin; entry != end; ++entry) {
        fetchAhead(entry, end);
        if (!entry->record) continue;
        CardWarning warning{entry->name, {}};
        const auto add = [&](const std::string& problem) { warning.add(problem); };
        if (!beginsWithRowDigit(entry->name)) {
            add("the name does not begin with 4, 5 or 6, so the row is not read back");
        }
        if (holdsSeparator(entry->name)) {
            add("the name holds a comma or blank, which splits it on reading");
        }
        for (const CardField& field : kCardFields) {
            if (field.kind == FieldKind::Number) {
                const double value = (*entry->record).*field.number;
                if (!std::isfinite(value)) {
                    add(std::string(field.csvColumn) + " " + formatFixed(value, 0, 2) +
                        " reads back as 0");
                }
            }
            if (field.kind != FieldKind::Text) continue;
            if (holdsSeparator((*entry->record).*field.text)) {
                add(std::string(field.csvColumn) +
                    " holds a comma or blank, which splits it on reading");
            }
        }
        if (!warning.problem.empty()) warnings.push_back(std::move(warning));
    }
    return warnings;
}

// `check` of the whole list, whose results are in list order: a long list
// in two halves at once, the results of the first half first.
template <class Check>
auto inTwoHalves(const CardList& list, Check check) {
    const auto middle = list.begin() + (inTwoThreads(list) ? list.size() / 2 : 0);
    auto firstHalf = std::async(middle == list.begin() ? std::launch::deferred : std::launch::async,
                                [&] { return check(list.begin(), middle); });
    auto secondHalf = check(middle, list.end());
    return std::make_pair(firstHalf.get(), std::move(secondHalf));
}

}  // namespace

std::string findUnwritableCard(const CardList& list) {
    auto [first, second] =
        inTwoHalves(list, [](auto begin, auto end) { return firstUnwritableCard(begin, end); });
    return first.empty() ? second : first;
}

std::string formatCardTableRow(std::string_view name, const CCardRecord& record) {
    std::string row;
    row.reserve(name.size() + 160);  // the usual row at once
    appendCardTableRow(row, name, record);
    return row;
}

std::vector<CardEntry> parseCardTable(std::string_view text) {
    // A long table is read in two halves at once, split at a line end.
    const auto split = text.size() >= kTableBytesForTwoThreads ? text.find('\n', text.size() / 2)
                                                               : std::string_view::npos;
    if (split == std::string_view::npos) return parseRows(text);
    auto secondHalf =
        std::async(std::launch::async, [&] { return parseRows(text.substr(split + 1)); });
    std::vector<CardEntry> rows = parseRows(text.substr(0, split + 1));
    std::vector<CardEntry> rest = secondHalf.get();
    rows.insert(rows.end(), std::make_move_iterator(rest.begin()),
                std::make_move_iterator(rest.end()));
    return rows;
}

FileResult SaveCardTable(CardList& list, const std::string& path) {
    if (std::string problem = findUnwritableCard(list); !problem.empty()) {
        return FileResult::failure("cannot write " + path + ": " + problem);
    }
    // Formatting is most of the work: a long list is formatted in two
    // halves at once, each half's cards touched by one thread only, the
    // first half straight into the file.
    const bool twoThreads = inTwoThreads(list);
    const auto middle = list.begin() + (twoThreads ? list.size() / 2 : list.size());
    auto secondHalf = std::async(twoThreads ? std::launch::async : std::launch::deferred, [&] {
        // Sized for rows of the usual length: growing a block of many
        // megabytes would copy it over and over.
        FileBytes rows(static_cast<std::size_t>(list.end() - middle) * kUsualRowBytes);
        formatRows(middle, list.end(), rows);
        return rows;
    });
    AtomicFileWriter file(toNativePath(path));
    file.append(kCardTableHeader);
    file.append("\r\n");
    formatRows(list.begin(), middle, file);
    file.append(secondHalf.get().view());
    return file.commit();
}

void LoadCardTable(CardListOwner& owner, const std::string& path) {
    if (const auto bytes = readFileBytes(toNativePath(path))) {
        owner.cardList.addAll(parseCardTable(bytes->view()));
    }
    owner.setStatus(cardsLoadedText(owner.cardList));
}

std::vector<CardWarning> cardTableLimits(const CardList& list) {
    auto [warnings, rest] =
        inTwoHalves(list, [](auto begin, auto end) { return tableWarnings(begin, end); });
    warnings.insert(warnings.end(), std::make_move_iterator(rest.begin()),
                    std::make_move_iterator(rest.end()));
    return warnings;
}

}  // namespace quillmar
