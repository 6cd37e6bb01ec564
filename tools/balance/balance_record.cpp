/*
 * Turns the rows and milestones of a run into a CSV timeline and a markdown summary. The summary's
 * longest wait comes from the list of gaps between purchases, which is built in one pass over the
 * rows and relies on them being in time order. Nothing here changes the record, so the two writers
 * can run in either order.
 */
#include "balance/balance_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "foundation/game_utilities.h"

namespace {

// Plain decimal text for the CSV: whole numbers without a fraction, others with what they need.
std::string Number(double v) {
    // Whole numbers below 1e15 print in full, so 1200000 stays 1200000; larger values and
    // fractions keep ten significant digits, so 1e15 becomes 1e+15.
    char buf[64];
    if (std::fabs(v) < 1e15 && v == std::floor(v))
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b".
std::string Field(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

const BalanceMilestone* BalanceRecord::Find(const std::string& name) const {
    for (const BalanceMilestone& m : milestones)
        if (m.name == name)
            return &m;
    return nullptr;
}

std::vector<BalanceWait> BalanceRecord::Waits(double until) const {
    std::vector<BalanceWait> out;
    const BalanceRow* last = nullptr;
    for (const BalanceRow& row : rows) {
        if (!IsPurchase(row))
            continue;
        // Stopping here leaves last at the final purchase inside the window, so the stretch after
        // it is cut at until: purchases at 10, 40 and 130 with until 100 give 10 to 40 and 40 to
        // 100.
        if (row.time > until)
            break;
        if (last)
            out.push_back({last->time, row.time});
        last = &row;
    }
    if (last && until > last->time)
        out.push_back({last->time, until});
    return out;
}

BalanceWait BalanceRecord::LongestWait(double until) const {
    BalanceWait longest;
    // The test is strict, so the earliest of equal waits is kept.
    for (const BalanceWait& w : Waits(until))
        if (w.Length() > longest.Length())
            longest = w;
    return longest;
}

std::string FormatClock(double seconds) {
    // Rounding comes before the split, so 59.6 gives 1:00 rather than 0:60, and 3599.5 gives
    // 1:00:00.
    const long long s = std::llround(std::max(0.0, seconds));
    char buf[32];
    if (s < 3600)
        std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

void WriteTimelineCsv(const BalanceRecord& record, std::ostream& out) {
    out << "time_s,event,station,level,price,cash,diamonds,away_rate,floors,elevator_level,restaurant_level";
    for (int f = 1; f <= record.maxFloor; ++f)
        out << ",floor_" << f;
    out << '\n';
    for (const BalanceRow& r : record.rows) {
        char time[32];
        std::snprintf(time, sizeof time, "%.3f", r.time);
        out << time << ',' << Field(r.event) << ',' << Field(r.station) << ',' << r.level << ','
            << Number(r.price) << ',' << Number(r.cash) << ',' << r.diamonds << ',' << Number(r.awayRate)
            << ',' << r.floors << ',' << r.elevatorLevel << ',' << r.restaurantLevel;
        for (int f = 0; f < record.maxFloor; ++f) {
            // The comma is written even without a level, so that each row has as many columns as
            // the header.
            out << ',';
            if (static_cast<std::size_t>(f) < r.kitchenLevels.size())
                out << r.kitchenLevels[static_cast<std::size_t>(f)];
        }
        out << '\n';
    }
}

std::string MilestoneMarkdown(const BalanceRecord& record) {
    std::string md = "### " + record.runName + ", " + FormatClock(record.seconds) + " of play\n\n";
    md += "| Milestone | Time |\n|---|---|\n";
    for (const BalanceMilestone& m : record.milestones)
        md += "| " + m.name + " | " + FormatClock(m.time) + " |\n";
    if (!record.Find("First skill"))
        md += "| First skill | — |\n";
    md += "\n";
    // For a run shorter than an hour the window closes when the run does; otherwise time never
    // played would count as waiting.
    const double hour = std::min(3600.0, record.seconds);
    const BalanceWait w = record.LongestWait(hour);
    int purchases = 0;
    for (const BalanceRow& r : record.rows)
        purchases += record.IsPurchase(r) ? 1 : 0;
    const BalanceRow* end = record.rows.empty() ? nullptr : &record.rows.back();
    md += "- Purchases: " + std::to_string(purchases) +
          ", adverts watched: " + std::to_string(record.adverts) + "\n";
    md += "- Longest wait between purchases in the first " + FormatClock(hour) + ": " +
          FormatClock(w.Length()) + " (from " + FormatClock(w.from) + " to " + FormatClock(w.to) + ")\n";
    if (end) {
        md += "- At the end: " + std::to_string(end->floors) + " floors, cash " +
              GameUtilities::Currencies::Convert(end->cash) + ", away rate " +
              GameUtilities::Currencies::Convert(end->awayRate) + "/s, " + std::to_string(end->diamonds) +
              " diamonds\n";
    }
    return md;
}
