/*
 * Turns the terminals' regular definitions into the token-reading automaton in two stages.
 * NfaBuilder makes one Thompson automaton. Its state 0 leads by empty moves into every terminal's
 * fragment, and each fragment's end is marked with its symbol. BuildDfa then runs the subset
 * construction: each DFA state is a sorted, closed set of NFA states, numbered in the order first
 * reached. For each state it picks the accepted symbol and groups the 256 bytes into edges by the
 * state they reach. Edge texts are kept once each in CharSets, and the run fails on a clash, an
 * empty match or a terminal that is never accepted.
 */
#include "RegexDfa.h"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

namespace {

using ByteSet = std::bitset<256>;

// Holds a set's own code points, which are kept for the stored edge text, and the bytes it
// matches: the low byte of each point, widened to both letter cases when the grammar ignores case.
struct NfaLabel
{
    std::vector<char32_t> Points;
    ByteSet Bytes;
};

struct NfaMove
{
    int Label = -1;
    int Target = -1;
};

// Accept is set only on the end state of a terminal's fragment and stays -1 everywhere else.
struct NfaState
{
    std::vector<int> Epsilon;
    std::vector<NfaMove> Moves;
    int Accept = -1; // symbol index
};

// Thompson construction of one automaton holding every terminal.
class NfaBuilder
{
public:
    explicit NfaBuilder(bool caseSensitive) : CaseSensitive(caseSensitive) {}

    int NewState()
    {
        States.emplace_back();
        return static_cast<int>(States.size()) - 1;
    }

    // Returns the start and end states of the fragment for node.
    std::pair<int, int> Build(const RegexNode& node)
    {
        // Every fragment gets its own fresh start and end, so fragments join only through empty
        // moves and no state is shared between two nodes.
        const int start = NewState();
        const int end = NewState();
        switch (node.NodeKind) {
        case RegexNode::rkSet:
            States[static_cast<std::size_t>(start)].Moves.push_back({AddLabel(node.Points), end});
            break;
        case RegexNode::rkConcat: {
            // Chains the children from start to end, so for ab the path runs start, a's fragment,
            // b's fragment, end.
            int last = start;
            for (const auto& child : node.Children) {
                const auto [cs, ce] = Build(*child);
                Link(last, cs);
                last = ce;
            }
            Link(last, end);
            break;
        }
        case RegexNode::rkAlternate:
            for (const auto& child : node.Children) {
                const auto [cs, ce] = Build(*child);
                Link(start, cs);
                Link(ce, end);
            }
            break;
        // All three wrap the one child. The skip from start to end allows zero passes and is left
        // out for plus. The link from the child's end back to its start allows repeats and is left
        // out for optional. Star keeps both.
        case RegexNode::rkStar:
        case RegexNode::rkPlus:
        case RegexNode::rkOptional: {
            const auto [cs, ce] = Build(*node.Children[0]);
            Link(start, cs);
            Link(ce, end);
            if (node.NodeKind != RegexNode::rkPlus)
                Link(start, end);
            if (node.NodeKind != RegexNode::rkOptional)
                Link(ce, cs);
            break;
        }
        }
        return {start, end};
    }

    void Link(int from, int to) { States[static_cast<std::size_t>(from)].Epsilon.push_back(to); }

    int AddLabel(const std::vector<char32_t>& points)
    {
        NfaLabel label;
        label.Points = points;
        // Only the low byte of a code point is matched, so U+0141 and 'A' set the same byte 0x41.
        for (char32_t cp : points)
            label.Bytes.set(cp & 0xFF);
        if (!CaseSensitive) {
            // The reader upper-cases both the character and the set, so a set must hold
            // both cases of a letter to mean the same as the definition.
            for (unsigned b = 'A'; b <= 'Z'; ++b) {
                // b + 32 is the lower-case letter, so either case in the set turns on both.
                if (label.Bytes.test(b) || label.Bytes.test(b + 32)) {
                    label.Bytes.set(b);
                    label.Bytes.set(b + 32);
                }
            }
        }
        Labels.push_back(std::move(label));
        return static_cast<int>(Labels.size()) - 1;
    }

    std::vector<NfaState> States;
    std::vector<NfaLabel> Labels;

private:
    bool CaseSensitive;
};

using StateSet = std::vector<int>; // sorted NFA state numbers

// Follows empty moves from the seeds with a stack and visits each state once. The result is sorted
// so that equal sets compare equal as map keys and become one DFA state.
StateSet Closure(const std::vector<NfaState>& nfa, std::vector<int> seeds)
{
    std::vector<char> seen(nfa.size(), 0);
    StateSet result;
    while (!seeds.empty()) {
        const int s = seeds.back();
        seeds.pop_back();
        if (seen[static_cast<std::size_t>(s)])
            continue;
        seen[static_cast<std::size_t>(s)] = 1;
        result.push_back(s);
        for (int t : nfa[static_cast<std::size_t>(s)].Epsilon)
            seeds.push_back(t);
    }
    std::sort(result.begin(), result.end());
    return result;
}

// Keeps printable ASCII and writes any other byte as a backslash, x and two hex digits, for error
// messages.
std::string Printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

} // namespace

bool BuildDfa(const GrammarDefinition& grammar, DfaTable& dfa, std::string& error)
{
    // Clears any earlier contents; on failure the table keeps what was built up to the error.
    dfa = DfaTable();
    NfaBuilder builder(grammar.CaseSensitive);
    // State 0 is the root that reaches every terminal. Each fragment's end state takes the
    // symbol's Index, which later indexes grammar.Symbols.
    const int root = builder.NewState();
    for (const GrammarSymbol& symbol : grammar.Symbols) {
        if (!symbol.Regex)
            continue;
        const auto [start, end] = builder.Build(*symbol.Regex);
        builder.Link(root, start);
        builder.States[static_cast<std::size_t>(end)].Accept = symbol.Index;
    }
    const std::vector<NfaState>& nfa = builder.States;
    const std::vector<NfaLabel>& labels = builder.Labels;

    std::vector<StateSet> sets;
    std::vector<std::string> samples; // a shortest text reaching each state, for messages
    std::map<StateSet, int> numbers;
    // Numbers a new set in order of discovery and appends it to sets, samples and dfa.States
    // together, so index d names the same state in all three. A set already known returns its
    // number and keeps its first sample.
    auto intern = [&](const StateSet& set, const std::string& sample) {
        const auto [it, added] = numbers.emplace(set, static_cast<int>(sets.size()));
        if (added) {
            sets.push_back(set);
            samples.push_back(sample);
            dfa.States.emplace_back();
        }
        return it->second;
    };
    // The root's closure becomes DFA state 0, with the empty sample.
    intern(Closure(nfa, {root}), "");

    std::map<std::u16string, int> charSetNumbers;
    // sets grows while it is walked, so the loop ends once no reached state is new. States are
    // handled in the order found and each sample is its parent's plus one byte, so every sample is
    // a shortest text for its state.
    for (std::size_t d = 0; d < sets.size(); ++d) {
        // Copied rather than referenced, because intern may append to sets and move its storage.
        const StateSet current = sets[d];
        const std::string sample = samples[d];

        // Accepted symbol: a fixed spelling wins over a definition; two of equal rank clash.
        std::set<int> literal;
        std::set<int> defined;
        for (int s : current) {
            const int accept = nfa[static_cast<std::size_t>(s)].Accept;
            if (accept >= 0)
                (grammar.Symbols[static_cast<std::size_t>(accept)].Literal ? literal : defined).insert(accept);
        }
        // A literal beats any number of definitions, so a keyword spelled if wins over an
        // identifier definition that also matches it. Only two literals, or two definitions with
        // no literal, clash, and the message names the two with the lowest symbol indices.
        const std::set<int>& winners = literal.empty() ? defined : literal;
        if (winners.size() > 1) {
            error = "terminals " + grammar.Symbols[static_cast<std::size_t>(*winners.begin())].Name + " and " +
                    grammar.Symbols[static_cast<std::size_t>(*std::next(winners.begin()))].Name +
                    " both match the text \"" + Printable(sample) + "\"";
            return false;
        }
        if (!winners.empty()) {
            // Accepting in state 0 means the terminal accepts before any byte is read.
            if (d == 0) {
                error = "terminal " + grammar.Symbols[static_cast<std::size_t>(*winners.begin())].Name +
                        " matches the empty text";
                return false;
            }
            dfa.States[d].AcceptSymbol = *winners.begin();
        }

        // Group the bytes by the state they lead to; groups in the order of their first byte.
        std::vector<std::pair<StateSet, ByteSet>> groups;
        std::map<StateSet, std::size_t> groupOf;
        // For each byte, the moves of every current NFA state whose label holds that byte give the
        // seeds. Bytes with the same closed target share one group, and a byte with no move gets
        // no edge.
        for (unsigned b = 0; b < 256; ++b) {
            std::vector<int> seeds;
            for (int s : current) {
                for (const NfaMove& move : nfa[static_cast<std::size_t>(s)].Moves) {
                    if (labels[static_cast<std::size_t>(move.Label)].Bytes.test(b))
                        seeds.push_back(move.Target);
                }
            }
            if (seeds.empty())
                continue;
            StateSet target = Closure(nfa, std::move(seeds));
            const auto [it, added] = groupOf.emplace(target, groups.size());
            if (added)
                groups.emplace_back(std::move(target), ByteSet());
            groups[it->second].second.set(b);
        }

        for (const auto& [target, bytes] : groups) {
            // The stored text names the defining code points, so that letters outside the
            // byte range keep their identity in the table.
            std::set<char32_t> points;
            // Bytes on the edge with no code point of their own came only from case widening. For
            // a set holding only 'a' in a grammar that ignores case, the group holds 0x41 and
            // 0x61, points gets 'a', and the loop below adds 'A', giving the text Aa; byte 0 is
            // never added that way.
            ByteSet covered;
            for (int s : current) {
                for (const NfaMove& move : nfa[static_cast<std::size_t>(s)].Moves) {
                    const NfaLabel& label = labels[static_cast<std::size_t>(move.Label)];
                    if ((label.Bytes & bytes).none())
                        continue;
                    for (char32_t cp : label.Points) {
                        if (bytes.test(cp & 0xFF)) {
                            points.insert(cp);
                            covered.set(cp & 0xFF);
                        }
                    }
                }
            }
            for (unsigned b = 1; b < 256; ++b) {
                if (bytes.test(b) && !covered.test(b))
                    points.insert(b);
            }
            std::u16string text;
            for (char32_t cp : points)
                text += static_cast<char16_t>(cp);

            // Equal texts share one CharSets entry, numbered in the order of first use.
            const auto [csIt, csAdded] =
                charSetNumbers.emplace(text, static_cast<int>(dfa.CharSets.size()));
            if (csAdded)
                dfa.CharSets.push_back(text);

            // The group's lowest byte extends the sample for the target. A group always holds a
            // byte, so the scan stops.
            std::size_t first = 0;
            while (!bytes.test(first))
                ++first;
            const int targetNumber = intern(target, sample + static_cast<char>(first));
            dfa.States[d].Edges.push_back({csIt->second, targetNumber});
        }
    }

    // A terminal that no DFA state accepts lost every text it matches to other terminals, so the
    // run fails.
    for (const GrammarSymbol& symbol : grammar.Symbols) {
        if (!symbol.Regex)
            continue;
        bool reachable = false;
        for (const DfaState& state : dfa.States)
            reachable = reachable || state.AcceptSymbol == symbol.Index;
        if (!reachable) {
            error = "terminal " + symbol.Name + " can never be read: other terminals take every text it matches";
            return false;
        }
    }
    return true;
}
