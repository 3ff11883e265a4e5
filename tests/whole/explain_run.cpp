/*
 * Parses the panel in one pass, line by line: an unindented line opens an item, and the indented
 * call and figure lines below it are filed under that item until the next one opens.
 */
#include "explain_run.h"

#include <regex>
#include <sstream>

#include "vantril_run.h"

namespace {

std::vector<std::string> split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + separator.size())
        parts.push_back(text.substr(from, at - from));
    // The tail is added even when empty, so text without a separator comes back as one part.
    parts.push_back(text.substr(from));
    return parts;
}

}  // namespace

ExplainedRow explain(const std::vector<std::string>& machine_args, int row)
{
    std::vector<std::string> args = machine_args;
    args.insert(args.end(), {"--clock", "1993-06-10 09:00:00", "--explain", std::to_string(row)});
    const RunResult run = run_vantril(args);
    ExplainedRow explained;
    explained.exit_code = run.exit_code;
    explained.stderr_text = run.err;
    static const std::regex call_line(R"(^  #(\d+) \[[^\]]*\] (.*)$)");
    std::istringstream lines(run.out);
    std::string line, label;
    while (std::getline(lines, line)) {
        std::smatch match;
        if (line.rfind("Row ", 0) == 0) {
            explained.text = line.substr(line.find(": ") + 2);
        } else if (!line.empty() && line[0] != ' ') {
            label = line;
            // Indexing creates the entry, so an item with no calls or figures still appears in the
            // map.
            explained.items[label];
        } else if (std::regex_match(line, match, call_line) && !label.empty()) {
            explained.items[label].indices.push_back(std::stoi(match[1]));
            std::string call = match[2];
            // Cutting at each marker in turn leaves the text before the earliest one; a missing
            // marker gives npos, which keeps the call whole.
            for (const char* answer : {" -> ", " <- ", " word "})
                call = call.substr(0, call.find(answer));
            explained.items[label].calls.push_back(call);
        } else if (line.rfind("  Figure: ", 0) == 0 && !label.empty()) {
            explained.items[label].figures = split(line.substr(10), " | ");
        }
    }
    return explained;
}

