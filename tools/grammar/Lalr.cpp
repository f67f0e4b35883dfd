/*
 * Builds an LALR(1) parse table from a parsed grammar. The builder copies the rules and adds an
 * accept rule for the start symbol. It then computes FIRST sets and nullability, numbers the LR(0)
 * states by their kernels and spreads lookaheads over the kernel items until nothing grows, and
 * these steps must run in this order because Closure reads First, Nullable and Lookaheads. Build
 * turns each state's closure into goto, shift, reduce and accept actions: shift wins over a
 * reduction and the conflict is recorded, while reduce/reduce clashes fail the build. Rules that
 * no action reduces are listed in UnreducedRules.
 */
#include "Lalr.h"

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

namespace {

// One grammar rule as symbol indices; the accept rule's head is SymbolCount, one past the last
// table symbol.
struct Production
{
    int Head = -1;
    std::vector<int> Body;
};

// A rule with a position in its body.
struct Item
{
    // Prod indexes Prods, and Dot counts the body symbols already read.
    int Prod = 0;
    int Dot = 0;
    // Orders items by Prod, then by Dot, which sorted kernels, map keys and lower_bound rely on.
    auto operator<=>(const Item&) const = default;
};

// A set of lookahead symbols by symbol index.
class LookSet
{
public:
    // Each set has one flag per table symbol; every set in the builder is sized to SymbolCount.
    explicit LookSet(std::size_t size = 0) : Bits(size, false) {}

    bool Test(int symbol) const { return Bits[static_cast<std::size_t>(symbol)]; }
    bool Add(int symbol)
    {
        if (Bits[static_cast<std::size_t>(symbol)])
            return false;
        Bits[static_cast<std::size_t>(symbol)] = true;
        return true;
    }
    // Returns whether any flag was newly set, which drives the fixed-point loops.
    bool Merge(const LookSet& other)
    {
        bool changed = false;
        for (std::size_t i = 0; i < Bits.size(); ++i) {
            if (other.Bits[i] && !Bits[i]) {
                Bits[i] = true;
                changed = true;
            }
        }
        return changed;
    }

private:
    std::vector<bool> Bits;
};

// Holds the copied rules and the state tables while Build runs; a builder serves one grammar.
class LalrBuilder
{
public:
    explicit LalrBuilder(const GrammarDefinition& grammar) : Grammar(grammar)
    {
        SymbolCount = grammar.Symbols.size();
        for (const GrammarRule& rule : grammar.Rules)
            Prods.push_back({rule.Head, rule.Body});
        // The augmented start rule: its head is no table symbol.
        AcceptProd = static_cast<int>(Prods.size());
        // The accept rule's body is the start symbol alone; reducing it on the end symbol means
        // the input is accepted.
        Prods.push_back({static_cast<int>(SymbolCount), {grammar.StartSymbol}});
        for (const GrammarSymbol& symbol : grammar.Symbols) {
            if (symbol.Kind == gskEnd)
                EndSymbol = symbol.Index;
        }
    }

    bool Build(LalrTable& table, std::string& error);

private:
    bool IsNonTerminal(int symbol) const
    {
        return Grammar.Symbols[static_cast<std::size_t>(symbol)].Kind == gskNonTerminal;
    }
    // Returns the symbol right after the dot, or -1 when the dot is at the end and the item is
    // complete.
    int BodyAt(const Item& item) const
    {
        const Production& prod = Prods[static_cast<std::size_t>(item.Prod)];
        return item.Dot < static_cast<int>(prod.Body.size()) ? prod.Body[static_cast<std::size_t>(item.Dot)] : -1;
    }

    void ComputeFirstSets();
    void BuildLr0States();
    std::map<Item, LookSet> Closure(std::size_t state) const;
    void PropagateLookaheads();

    const GrammarDefinition& Grammar;
    std::size_t SymbolCount = 0;
    std::vector<Production> Prods;
    int AcceptProd = -1;
    int EndSymbol = -1;

    std::vector<bool> Nullable;
    std::vector<LookSet> First;

    std::vector<std::vector<Item>> Kernels;       // sorted kernel items of each state
    std::vector<std::map<int, int>> Transitions; // symbol -> state
    std::vector<std::vector<LookSet>> Lookaheads; // per kernel item
};

// Repeats passes over all rules until neither FIRST nor Nullable changes. For A ::= B c with B
// nullable, FIRST(A) gets FIRST(B) and c, and A is not nullable.
void LalrBuilder::ComputeFirstSets()
{
    Nullable.assign(SymbolCount, false);
    First.assign(SymbolCount, LookSet(SymbolCount));
    for (std::size_t s = 0; s < SymbolCount; ++s) {
        if (!IsNonTerminal(static_cast<int>(s)))
            First[s].Add(static_cast<int>(s));
    }
    bool changed = true;
    while (changed) {
        changed = false;
        for (std::size_t p = 0; p < Prods.size(); ++p) {
            // The accept rule is skipped because its head lies outside First and Nullable.
            if (static_cast<int>(p) == AcceptProd)
                continue;
            const Production& prod = Prods[p];
            const auto head = static_cast<std::size_t>(prod.Head);
            bool allNullable = true;
            for (int symbol : prod.Body) {
                changed = First[head].Merge(First[static_cast<std::size_t>(symbol)]) || changed;
                if (!Nullable[static_cast<std::size_t>(symbol)]) {
                    allNullable = false;
                    break;
                }
            }
            // An empty body leaves allNullable true, so its head becomes nullable.
            if (allNullable && !Nullable[head]) {
                Nullable[head] = true;
                changed = true;
            }
        }
    }
}

// States are numbered in the order their kernels are first reached, starting from state 0 with the
// accept item.
void LalrBuilder::BuildLr0States()
{
    std::map<std::vector<Item>, int> numbers;
    // Returns the existing number for a kernel already seen; otherwise gives it the next number
    // and an empty transition map.
    auto intern = [&](std::vector<Item> kernel) {
        const auto [it, added] = numbers.emplace(kernel, static_cast<int>(Kernels.size()));
        if (added) {
            Kernels.push_back(std::move(kernel));
            Transitions.emplace_back();
        }
        return it->second;
    };
    intern({Item{AcceptProd, 0}});
    for (std::size_t state = 0; state < Kernels.size(); ++state) {
        // LR(0) closure: every rule of every nonterminal after a dot.
        std::vector<Item> items = Kernels[state];
        // Each nonterminal adds its rules only once per state, even when it follows the dot in
        // several items.
        std::vector<bool> expanded(SymbolCount, false);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const int next = BodyAt(items[i]);
            if (next < 0 || !IsNonTerminal(next) || expanded[static_cast<std::size_t>(next)])
                continue;
            expanded[static_cast<std::size_t>(next)] = true;
            for (std::size_t p = 0; p < Prods.size(); ++p) {
                if (Prods[p].Head == next)
                    items.push_back(Item{static_cast<int>(p), 0});
            }
        }
        // Successors by symbol index, so that state numbers do not depend on anything else.
        std::map<int, std::vector<Item>> successors;
        for (const Item& item : items) {
            const int next = BodyAt(item);
            if (next >= 0)
                successors[next].push_back(Item{item.Prod, item.Dot + 1});
        }
        for (auto& [symbol, kernel] : successors) {
            // Sorting and removing duplicates makes equal item sets compare equal as map keys, so
            // they share one state.
            std::sort(kernel.begin(), kernel.end());
            kernel.erase(std::unique(kernel.begin(), kernel.end()), kernel.end());
            const int target = intern(std::move(kernel));
            Transitions[state][symbol] = target;
        }
    }
}

// Builds the LR(1) closure of a state from the current kernel lookaheads. It returns every item
// with the lookahead that reaches it.
std::map<Item, LookSet> LalrBuilder::Closure(std::size_t state) const
{
    std::map<Item, LookSet> items;
    std::deque<Item> work;
    for (std::size_t k = 0; k < Kernels[state].size(); ++k) {
        items.emplace(Kernels[state][k], Lookaheads[state][k]);
        work.push_back(Kernels[state][k]);
    }
    while (!work.empty()) {
        const Item item = work.front();
        work.pop_front();
        const int next = BodyAt(item);
        if (next < 0 || !IsNonTerminal(next))
            continue;
        // Lookahead of the new items: FIRST of the rest of the body, and the item's own
        // lookahead when the rest can vanish.
        LookSet follow(SymbolCount);
        const Production& prod = Prods[static_cast<std::size_t>(item.Prod)];
        bool restNullable = true;
        for (std::size_t i = static_cast<std::size_t>(item.Dot) + 1; i < prod.Body.size(); ++i) {
            const auto symbol = static_cast<std::size_t>(prod.Body[i]);
            follow.Merge(First[symbol]);
            if (!Nullable[symbol]) {
                restNullable = false;
                break;
            }
        }
        if (restNullable)
            follow.Merge(items.at(item));
        for (std::size_t p = 0; p < Prods.size(); ++p) {
            if (Prods[p].Head != next)
                continue;
            const Item start{static_cast<int>(p), 0};
            auto it = items.find(start);
            if (it == items.end()) {
                items.emplace(start, follow);
                work.push_back(start);
            } else if (it->second.Merge(follow)) {
                // An item whose lookahead grew goes back on the queue so that the growth reaches
                // the items it adds in turn.
                work.push_back(start);
            }
        }
    }
    return items;
}

// Starts from the end symbol on the accept item of state 0 and recomputes every closure on each
// pass until no kernel lookahead grows.
void LalrBuilder::PropagateLookaheads()
{
    Lookaheads.clear();
    for (const auto& kernel : Kernels)
        Lookaheads.emplace_back(kernel.size(), LookSet(SymbolCount));
    Lookaheads[0][0].Add(EndSymbol);
    // Carry each closure item's lookahead into the kernel item it becomes after a move, until
    // nothing grows: the least such assignment is the LALR(1) lookahead.
    bool changed = true;
    while (changed) {
        changed = false;
        for (std::size_t state = 0; state < Kernels.size(); ++state) {
            for (const auto& [item, look] : Closure(state)) {
                const int next = BodyAt(item);
                if (next < 0)
                    continue;
                const auto target = static_cast<std::size_t>(Transitions[state].at(next));
                const Item moved{item.Prod, item.Dot + 1};
                const auto& kernel = Kernels[target];
                // The moved item is always in the target kernel, because BuildLr0States built that
                // kernel from exactly these moved items.
                const auto pos = static_cast<std::size_t>(std::lower_bound(kernel.begin(), kernel.end(), moved) -
                                                          kernel.begin());
                changed = Lookaheads[target][pos].Merge(look) || changed;
            }
        }
    }
}

bool LalrBuilder::Build(LalrTable& table, std::string& error)
{
    if (EndSymbol < 0) {
        error = "the grammar has no end symbol";
        return false;
    }
    // The three steps run in this order because each one reads what the step before it filled.
    ComputeFirstSets();
    BuildLr0States();
    PropagateLookaheads();

    table = LalrTable();
    std::vector<bool> reduced(Grammar.Rules.size(), false);
    std::string clashes;
    for (std::size_t state = 0; state < Kernels.size(); ++state) {
        const std::map<Item, LookSet> items = Closure(state);
        LalrState out;
        for (std::size_t s = 0; s < SymbolCount; ++s) {
            const int symbol = static_cast<int>(s);
            const auto move = Transitions[state].find(symbol);
            // Nonterminals get only goto entries; every other kind of symbol, whitespace and
            // comment kinds included, is treated as a token. Actions come out in symbol index
            // order.
            if (IsNonTerminal(symbol)) {
                if (move != Transitions[state].end())
                    out.Actions.push_back({symbol, lakGoto, move->second});
                continue;
            }
            bool accept = false;
            std::vector<int> reductions;
            // Only complete items whose lookahead holds this token can reduce; reductions come out
            // in rule index order, because the map is ordered by item.
            for (const auto& [item, look] : items) {
                if (BodyAt(item) >= 0 || !look.Test(symbol))
                    continue;
                if (item.Prod == AcceptProd)
                    accept = true;
                else
                    reductions.push_back(item.Prod);
            }
            // Two reductions, or a reduction plus accept, on one token is a clash: it is added to
            // the message, and the token gets no action in this state.
            if (reductions.size() + (accept ? 1 : 0) > 1) {
                clashes += "\n  state " + std::to_string(state) + ", token " + Grammar.Symbols[s].Name + ":";
                for (int rule : reductions)
                    clashes += " reduce " + std::to_string(rule);
                if (accept)
                    clashes += " accept";
                continue;
            }
            if (accept) {
                out.Actions.push_back({symbol, lakAccept, 0});
            } else if (move != Transitions[state].end()) {
                out.Actions.push_back({symbol, lakShift, move->second});
                if (!reductions.empty())
                    table.Conflicts.push_back({static_cast<int>(state), symbol, reductions});
            } else if (!reductions.empty()) {
                out.Actions.push_back({symbol, lakReduce, reductions[0]});
                // Only a reduce action that is actually emitted counts; a rule that only loses to
                // shifts stays unreduced.
                reduced[static_cast<std::size_t>(reductions[0])] = true;
            }
        }
        table.States.push_back(std::move(out));
    }
    if (!clashes.empty()) {
        error = "reduce/reduce conflicts:" + clashes;
        return false;
    }
    // Rules that no state reduces on any token end up in UnreducedRules.
    for (std::size_t r = 0; r < reduced.size(); ++r) {
        if (!reduced[r])
            table.UnreducedRules.push_back(static_cast<int>(r));
    }
    return true;
}

} // namespace

bool BuildLalr(const GrammarDefinition& grammar, LalrTable& table, std::string& error)
{
    LalrBuilder builder(grammar);
    return builder.Build(table, error);
}
