// The expression line object and its compiled form.
//
// A line goes Edited -> Tokenized -> Checked -> Built. The token nodes double
// as the operator tree: every node keeps its last computed value, so that an
// evaluation with new parameter values recomputes only the nodes that depend
// on them. The compiled part (CompiledBlock) is a plain value that is copied
// into user function records and into the process-wide function slot.
//
// Typical use by a calculator front end (see also CalcState in qc_vars.h):
//
//   Expression& line = calc.CurrentLine();
//   line.LoadText(text, cursor);                 // forget the compiled form
//   try {
//       Real x = line.EvaluateLine(tk::kVarA, calc.Env());   // or 0: own output variable
//       calc.StoreResult(line.OutputVariable(), x);          // A and t receive x
//       show(line.Text());                                   // canonical text
//   } catch (const Error& e) {
//       show(line.Text(), line.Cursor(), e.what());          // cursor at the faulty token
//   }
//
// Compile only: line.Compile() (then line.Text() is the canonical text). Every
// failure is an Error (see numeric/D_Error.h); after it Text() and Cursor()
// give the text to show and the cursor placed at the failing token.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Qc_fastop.h"
#include "engine/Qc_token.h"
#include "numeric/D_Real.h"

namespace qc {

namespace native {
class Code;
struct Frame;
}  // namespace native

class CTVars;
struct Usr_Fun;

inline constexpr int kMaxTokens = 160;
inline constexpr int kNodeCount = kMaxTokens + 2;  // node 0, the tokens, the end node
inline constexpr int kMaxLineLength = 320;         // canonical text stays below this

// One token, which is also a node of the operator tree.
struct Node {
    Real value = 0;
    std::uint8_t parent = 0;              // 0 = none
    std::array<std::uint8_t, 5> child{};  // child[0] is the left operand; 0 = none
    std::uint8_t priority = 0;            // table priority + 5 per enclosing parenthesis
    std::uint8_t code = 0;                // token code
    std::uint16_t textPos = 0;            // where the token's text begins in the line
    bool evaluated = false;               // value holds the current value
};

// What binding and evaluation read: the variable store and the twelve user
// function records (codes 74..85 in order).
struct EvalEnv {
    const CTVars* vars = nullptr;
    Usr_Fun* functions = nullptr;
};

// The compiled form of a line: token count, used set and nodes, plus the
// evaluation order derived from the tree. Copying it copies everything needed
// to evaluate it; nothing is allocated while evaluating.
class CompiledBlock {
  public:
    CompiledBlock();

    int Count() const { return count_; }
    const CodeSet& UsedSet() const { return used_; }
    // The node as the last evaluation left it (values and evaluated flags).
    const Node& NodeAt(int index) const {
        if (stale_) Materialize();
        return nodes_[static_cast<std::size_t>(index)];
    }
    // True when some token of the block has the code.
    bool HasCode(int code) const;
    // True after a successful Bind, until the block is changed.
    bool IsBound() const { return bound_; }
    // Forgets the binding (a copy made into a user function waits for the
    // binding of the line that calls it).
    void Unbind() {
        bound_ = false;
        settled_ = false;
        stale_ = false;
        programReady_ = false;
        env_ = EvalEnv{};
    }

    // Removes `from` from the used set, gives every node of code `from` the
    // code `to` and adds `to` to the used set.
    void ReplaceCode(int from, int to);

    // Copies the values of the variables the tree reads, checks the user
    // functions it calls (binding their bodies with visiting + their code) and
    // resets the evaluated flags. `used` receives the codes of the values read,
    // including those of called bodies (without their parameters 196..200).
    void Bind(const EvalEnv& env, const CodeSet& visiting, CodeSet& used);

    // Evaluation of a bound block. Evaluate walks with the values as bound;
    // EvaluateWithParams sets the parameters (196 and 197 take p1, 198..200
    // p2..p4, v1..v9 come from the store) and recomputes only what depends
    // on them, on random draws and on user function calls;
    // EvaluateWithStoreParams takes all of 196..209 from the store.
    Real Evaluate();
    Real EvaluateWithParams(const Real& p1, const Real& p2, const Real& p3, const Real& p4);
    Real EvaluateWithStoreParams();
    // True when the evaluations with parameters run as machine code.
    bool HasMachineCode() const { return native_ != nullptr; }

  private:
    friend class Expression;

    // One entry of the evaluation order: a node to compute with its operand
    // nodes, or a control entry of a lazy conditional.
    struct Step {
        std::uint8_t code;  // token code or a control code
        std::uint8_t node;
        std::array<std::uint8_t, 4> arg;  // operand node indices, 0 = the empty node
        std::uint16_t jump;               // else branch / finish step
        std::uint16_t skip;               // step after the conditional
    };
    static constexpr int kMaxSteps = 3 * kNodeCount;

    void Reset();
    void BuildOrder();
    void AppendSteps(int node);
    void AppendNodeSteps(int node);
    void PrepareParameters();
    using Params = std::array<const Real*, 4>;
    void SetParameter(int node, const Params& p, bool fromStore);
    void InvalidateUpwards(int node);

    Real Run(bool checked, bool nested);
    void InvalidateAll();
    template <bool Checked>
    Real RunGeneral(bool degrees);
    template <bool Checked>
    void Walk(bool degrees, int begin, int end);
    template <bool Checked>
    Real Compute(const Step& step, bool degrees);
    Real CallUserFunction(const Step& step, bool checked);
    Real ComputeStep(const Step& step);
    void ResetComputed();
    Real RunWithParams(const Params& p, bool fromStore, bool checked, bool nested);
    Real EvaluateWithAnyParams(const Real& p1, const Real& p2, const Real& p3, const Real& p4);
    Real WalkWithParams(const Params& p, bool fromStore, bool checked, bool nested);

    // The fast evaluation with parameters (Qc_program.cpp builds the program,
    // Qc_eval.cpp runs it): the steps that depend on the parameters as a
    // straight program that keeps the running value in a register and reads
    // every other value from the nodes. It leaves the nodes on its path
    // stale; the first inspection recomputes them by the walk.
    using Instr = fast::Instr;
    void BuildProgram();
    Real RunFast(const Params& p, bool fromStore, bool nested);
    bool CopyParameters(const Params& p, bool fromStore);
    Real RunProgram(bool nested);
    bool SplitParameters(native::Frame& frame) const;
    static bool StillInlined(const Usr_Fun& function, std::uint32_t stamp);
    bool InlinedBodiesCurrent() const;
    bool RunNative(bool nested, native::Frame& frame, Real& result);
    void TranslateProgram();
    Real RunNativeWith(const Real& p1);
    Real RunProgramWith(const Real& p1);
    Real FinishProgram(Real r, bool nested);
    Real ProgramFailed(bool nested);
    void EnsureEvaluated(int node);
    Real CallNotInlined(CompiledBlock& caller, const Instr& in);
    Real RecheckAfterFast();
    void DropFastResults();
    void DropStale();
    void SyncParameters();
    void Materialize() const;

    int count_ = 0;
    CodeSet used_;
    mutable std::array<Node, kNodeCount> nodes_{};

    // Derived from the tree when it is built.
    std::array<Step, kMaxSteps> order_{};
    int orderSize_ = 0;
    // The steps of each node's subtree: [firstStep_, lastStep_).
    std::array<std::uint16_t, kNodeCount> firstStep_{};
    std::array<std::uint16_t, kNodeCount> lastStep_{};
    // Derived when the block is bound.
    std::array<std::uint8_t, kNodeCount> paramNodes_{};  // parameters, draws, user calls
    int paramCount_ = 0;
    // Parameter leaves: which of p1..p4 they take (4: the store).
    struct FastParam {
        std::uint8_t node;
        std::uint8_t source;
    };
    std::array<FastParam, kNodeCount> fastParams_{};     // one node per parameter code
    std::array<std::uint8_t, kNodeCount> paramFirst_{};  // that node, for every parameter node
    int fastParamCount_ = 0;
    std::uint8_t soleParam_ = 0;  // the node of the only parameter when it takes p1, else 0
    std::array<bool, kNodeCount> dependent_{};  // on a path from a parameter node to the root
    std::array<std::uint8_t, kNodeCount> dependentNodes_{};  // those that are computed
    int dependentCount_ = 0;
    // Built on the first evaluation with parameters after binding.
    std::array<Instr, 2 * kMaxSteps> program_{};
    int programSize_ = 0;
    // The program as machine code, when the machine and its instructions allow.
    std::shared_ptr<const native::Code> native_;
    int programTarget_ = -1;  // the last jump target, while building
    // Nodes whose values the program stores (user function calls, random
    // draws, functions computed outside the engine): the inspection keeps them.
    std::array<std::uint8_t, kNodeCount> keptNodes_{};
    int keptCount_ = 0;
    std::array<bool, kNodeCount> kept_{};
    // The bindings of the user function bodies inlined into the program.
    // Each call site also lists the copies that pass the arguments: body
    // parameter node `to` takes the value of the caller's node `from`.
    static constexpr int kMaxInlined = 32;
    struct InlineSite {
        Usr_Fun* function;    // whose body is inlined
        std::uint32_t stamp;  // the binding of the body inlined
        std::uint8_t copyCount;
        std::array<std::uint8_t, 5> to;  // one per parameter code 196..200
        std::array<std::uint8_t, 5> from;
    };
    std::array<InlineSite, kMaxInlined> inlineSites_{};
    int inlineCount_ = 0;
    std::uint32_t bindStamp_ = 0;  // different for every binding
    bool programReady_ = false;
    mutable bool settled_ = false;      // every node the walk reaches holds its value
    mutable bool stale_ = false;        // the nodes on the program's path are not up to date
    mutable bool degreesUsed_ = false;  // the angle mode of the last program run
    bool bound_ = false;
    mutable std::array<std::uint8_t, kNodeCount> computed_{};  // nodes computed by the last walk
    mutable int computedCount_ = 0;
    mutable int failingNode_ = 0;
    EvalEnv env_{};
};

// The line object of the calculator.
class Expression {
  public:
    enum class State : std::uint8_t { Edited = 0, Tokenized = 1, Checked = 2, Built = 3 };

    Expression() { Clear(); }

    // Raw text := text, canonical text := empty, state := Edited.
    void LoadText(const std::string& text, int cursor);
    // Canonical text followed by the text not yet tokenized.
    std::string Text() const { return canonical_ + raw_; }
    int Cursor() const { return cursor_; }
    void SetCursor(int cursor) { cursor_ = static_cast<std::uint16_t>(cursor); }
    // Inserts s at the cursor with the spacing rules; raises "Expression too
    // long" (line unchanged) when the line would reach 320 characters.
    void InsertText(const std::string& s);
    // Makes the whole text raw again so that it is read anew.
    void Merge();
    // Empty line, output variable t, state Tokenized.
    void Clear();
    State GetState() const { return state_; }

    // Brings the line to Built, running only the steps still needed.
    void Compile();
    void Tokenize();
    void CheckSyntax();
    void BuildTree();

    void ReplaceCode(int from, int to) { block_.ReplaceCode(from, to); }
    void Bind(const EvalEnv& env, const CodeSet& visiting, CodeSet& used) {
        block_.Bind(env, visiting, used);
    }

    // Compiles, binds and evaluates; refuses t1..t4; makes `outputVariable`
    // the line's output variable when it is t or a letter variable (pass 0 to
    // keep the current one). The value is not stored: see CalcState.
    Real EvaluateLine(int outputVariable, const EvalEnv& env);
    // Compiles, turns t into the parameter t, binds and refuses t1..t4;
    // returns the used set (which of v1..v9 the line reads).
    CodeSet CheckExpressionSetLine(const EvalEnv& env);

    int OutputVariable() const { return outputVariable_; }
    void SetOutputVariable(int code) { outputVariable_ = static_cast<std::uint8_t>(code); }
    const std::string& CanonicalText() const { return canonical_; }
    const std::string& RawText() const { return raw_; }
    int TokenCount() const { return block_.count_; }
    const CompiledBlock& Block() const { return block_; }
    CompiledBlock& Block() { return block_; }

  private:
    void AppendToken(int code);
    void AppendConstant(int kind, Real value);
    Node& NodeRef(int index) { return block_.nodes_[static_cast<std::size_t>(index)]; }
    int link(int i, int j, int slot);

    CompiledBlock block_;
    std::uint16_t cursor_ = 0;
    std::uint8_t outputVariable_ = tk::kT;
    State state_ = State::Tokenized;
    std::string canonical_;
    std::string raw_;
};

// The text of a constant token as the tokenizer writes it (kind 1..5, value in
// the current angle unit). Raises "Wrong angular constant".
std::string ConstantText(int kind, Real value);

// The process-wide function slot: a compiled copy of a line that the
// numerical tools evaluate as f(t) or f(t1,t2).
//
//   PrepareFt(line, true, calc.Env());   // raises the line's errors
//   Real y = Ft(0.5);                    // f(0.5); errors name the operation
namespace slot {
// Compiles the line into the slot with t as the parameter; raises "t1..t4
// cannot be used here" and, when tRequired, "t has to be used here".
void PrepareFt(Expression& line, bool tRequired, const EvalEnv& env);
// Compiles the line into the slot with parameters t1, t2; raises "t3 and t4
// cannot be used here" and "t cannot be used with t1...t4".
void PrepareFt1t2(Expression& line, const EvalEnv& env);
Real Ft(Real t);
Real Ft1t2(Real t1, Real t2);
// The slot itself, for inspection.
const CompiledBlock& Block();
}  // namespace slot

}  // namespace qc
