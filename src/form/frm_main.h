#pragma once
// The headless main window: the controls and program state of FormState plus the event handlers.
// The desktop window and the headless program both drive it; neither decides anything itself.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "advice/machine_copies.h"
#include "form/capacity_table.h"
#include "form/clocks.h"
#include "form/dialogs.h"
#include "form/form_state.h"
#include "form/optimize_settings.h"
#include "form/start_job.h"
#include "form/threshold_suggestion.h"
#include "io/matrix_file.h"
#include "model/grouping.h"
#include "optimize/optimize.h"
#include "proof_api/proof.h"
#include "render/block_picture.h"
#include "search/search_run.h"

namespace cellform {

struct MatrixData;

// Which picture: the block picture of the best or of the initial solution, or the flow between the
// cells of the best solution (a matrix from a routing sheet only).
enum class PictureChoice { Best, Initial, Flow };
// The bytes of a PNG file of a picture.
using PngEncoder = std::function<std::string(const render::BlockPicture&)>;
// What a proof of the best solution is given: its own copy of the matrix, so that the worker shares
// nothing with the form.
struct ProveJob {
    BitMatrix matrix;
    Grouping incumbent;
    // The constraints the best solution was optimised under (none: the plain problem); the runner
    // gives them to the proof as its rules.
    optimize::Constraints constraints;
    proof::ProveOptions options;
};
// A routing sheet as read for "開啟途程表…": the sheet, or the reader's message.
struct RoutingRead {
    std::optional<Routing> sheet;
    std::optional<MatrixData> matrix;  // the sheet's matrix (MatrixOfRouting)
    std::string error;
};
// The name the save dialog suggests for a matrix that came from no file.
inline constexpr const char* kDefaultMatrixFileName = "matrix.txt";

// The text of the message box that a run stopped by one of its checks shows; nullptr for a run that
// completed or failed.
const char* StopMessage(RunStatus status);
// The text of the error box for an error's message: a full stop is added when the last character
// sorts after ".".
std::string ErrorBoxText(std::string message);

class TFrm_Main : public FormState {
  public:
    explicit TFrm_Main(Dialogs& dialogs, Clocks clocks = SystemClocks());

    // Runs one event handler; an error that escapes it is shown in the error box, and what the
    // handler changed up to that point stays changed. Returns false when an error was shown.
    bool Dispatch(const std::function<void()>& handler);

    // "程式" menu.
    void N3Click();  // New matrix
    void N2Click();  // Exit

    // Matrix editing on GridSource.
    void GridSourceDblClick();
    void Assign1Click();
    void Assignto11Click();
    void Clear1Click();

    // Thresholds.
    void Btn_add1Click();
    void Btn_reset1Click();
    void Btn_add2Click();
    void Btn_reset2Click();

    // Search parameters.
    void Edit_CapacityChange();
    void Edit_TabuTimesChange();
    void Edit_IterationChange();

    // Start: the search run, the message box of a run stopped by a check; an error that ended the
    // run escapes to the dispatcher.
    void Btn_FirstSolClick();
    // The same run, its error returned in the outcome instead of raised.
    RunOutcome Start(const RunControl& control = {});
    // The same run split for a window that keeps it on a worker, with the same effects in the same
    // order. BeginStart (window thread) locks what the run locks while its cycles run and returns the
    // job, with its own copy of what the run reads and the form's log lines lent to it; the worker
    // runs the job (StartJob::Run), which touches nothing of the form. FinishStart (window thread)
    // takes back what the job left, gives the locked controls back as they were, then does what Start
    // does after the run: the initial solution kept for its picture, the result menus, the message
    // box of a run stopped by a check, and an error that ended the run raised to the dispatcher.
    std::unique_ptr<StartJob> BeginStart();
    void FinishStart(StartJob& job, const RunOutcome& outcome);
    // The run on the form itself (`control` watches and stops it), and what FinishStart does after
    // taking back a job's state.
    RunOutcome RunStart(const RunControl& control);
    void FinishStart(const RunOutcome& outcome);

    // The message panel's OK label.
    void Lbl_Msg_OKMouseMove();
    void Lbl_Msg_OKMouseLeave();
    void Lbl_Msg_OKMouseDown(bool leftButton);
    void Lbl_Msg_OKMouseUp(bool leftButton);

    // Writes one entry of the incidence matrix, text and bit together.
    void SetSourceEntry(int machine, int part, bool one);
    // Sizes, labels and zeroes GridSource and GridFamily and shows the problem-entry view, as a
    // successful New matrix does with these counts.
    void CreateMatrix(int machines, int parts);
    // Recomputes GridFamily from the incidence matrix.
    void RecomputeSimilarity();

    // Matrix files (the window asks for the path with its file dialogs).
    // Opens a matrix file: the effect of a successful New matrix with the file's counts, then the
    // file's entries and one similarity recompute. A file that cannot be read or is malformed gives
    // one message box naming the file and the line, and nothing changes. Returns true on success.
    bool OpenMatrixFile(const std::string& path);
    // Saves the matrix in the list format and says where in the status line; a failure gives a
    // message box and leaves any existing file as it was. Returns true on success.
    bool SaveMatrixFile(const std::string& path);
    // The name the save dialog suggests: the name of the matrix file last opened or saved, else
    // "matrix.txt".
    std::string SuggestedMatrixFileName() const;
    // The name "儲存結果…" suggests: the matrix file's name with "_result" before ".txt" ("result.txt"
    // when the matrix came from no file).
    std::string SuggestedResultFileName() const;
    // The name the picture's save dialog suggests: the matrix file's name with "_best", "_initial"
    // or "_flow" for the picture and ".png" ("cells_best.png" and so on when it came from no file).
    std::string SuggestedPictureFileName(PictureChoice choice) const;
    // Replaces the matrix by this one (New matrix with its counts, its entries, one recompute). A
    // matrix beyond the tables' bounds is held as bits and shown through SourceGrid instead, with no
    // similarity table.
    void LoadMatrix(const MatrixData& matrix);
    // The incidence matrix on screen.
    MatrixData CurrentMatrix() const;

    // Routing sheets (the window asks for the path with its file dialog).
    // Opens a routing sheet: the effect of opening a matrix file with its 0/1 matrix, the machine and
    // part names in the headers of GridSource and GridFamily, and the routing kept for the flow
    // measures, the weighted objectives and the duplication advice. A sheet that cannot be read or is
    // malformed gives one message box with the reader's message, and nothing changes.
    bool OpenRoutingFile(const std::string& path);
    // The same split for a window that reads the sheet on a worker. ReadRoutingSheet touches nothing
    // of the form; BeginOpenRouting (window thread) locks what a Start locks, FinishOpenRouting gives
    // it back and takes what was read as OpenRoutingFile does (a cancelled open changes nothing but
    // the status line). Returns whether the sheet was taken.
    static RoutingRead ReadRoutingSheet(const std::string& path);
    void BeginOpenRouting();
    bool FinishOpenRouting(const std::string& path, RoutingRead read, bool cancelled = false);
    // Replaces the matrix by the routing's 0/1 matrix with its names, and keeps the routing.
    void LoadRouting(Routing sheet);
    // Puts a design with bought copies of machines into the window: its routing (each copy a machine
    // "NAME (2)" of its own) as the matrix, and its design as the best solution, with one log line.
    void LoadDesignWithCopies(const advice::DesignWithCopies& design);
    // The flow captions beside the initial and the best efficacy, brought in line with the routing and
    // the solutions shown (the dispatcher calls it after every handler; it measures again only when
    // something changed).
    void ShowFlowMeasures();

    // Result files and pictures (the window asks for the path with its file dialogs).
    // Saves the best solution as a solution file; a failure gives a message box. Returns true on success.
    // A path ending in .xlsx or .csv is the design as a spreadsheet (ExportBestSolution).
    bool SaveResultFile(const std::string& path);
    // The best solution's design as a spreadsheet: its sheets of machines, parts, the shaded block
    // matrix, and for a routing the flow and (with times) the capacity, and a summary.
    bool ExportBestSolution(const std::string& path);
    // "產能表…": the capacity table of the best solution of a routing sheet at the target utilisation
    // typed; a target that can be read is kept for the session (the dialog starts with it, and the
    // spreadsheet export plans with it). A target that cannot be read, or a routing without operation
    // times, gives the table's message instead of rows. Nothing without a best solution of a routing.
    std::optional<CapacityTable> CapacityOfBest(const std::string& targetText);
    // The target utilisation last accepted by "產能表…" (as typed), or of the last run under the cost
    // objective.
    std::string capacityTargetText = kDefaultTargetUtilisationText;
    // Opens a solution file for the current matrix and shows it as the best solution, whatever its
    // efficacy, with one log line naming the file. A file that cannot be read, is malformed or is not
    // a partition of this matrix's machines and parts gives one message box naming the file and the
    // first fault, and nothing changes. Returns true when the solution was taken.
    bool OpenResultFile(const std::string& path);
    // The grouping a picture shows: the best solution, or the initial solution of the last Start;
    // nullopt when there is none or it does not hold every machine and part exactly once.
    std::optional<Grouping> PictureGrouping(PictureChoice choice) const;
    std::optional<render::BlockPicture> Picture(PictureChoice choice) const;
    // Saves the picture as SVG or PNG by the name's extension; PNG bytes come from `encodePng` (the
    // window's painter), and without one only SVG is written. A failure gives a message box.
    bool SavePictureFile(const std::string& path, PictureChoice choice, const PngEncoder& encodePng);

    // Offers a solution found by another method (cell i serves family i). When its efficacy text is
    // strictly higher than EfficacyText it becomes the incumbent, shown as an accepted candidate is,
    // with one log line naming the method; returns whether it was taken.
    bool OfferSolution(const GroupList& cells, const GroupList& families, const std::string& method);

    // The optimiser's name in the log line of a solution it found.
    static constexpr const char* kOptimizerMethod = "ILS";
    // The proof's name in the log line of a better solution it found.
    static constexpr const char* kProofMethod = "MILP";
    // How long "證明最佳性…" proves before it settles for a bound (Cancel stops it sooner).
    static constexpr double kProofSeconds = 60.0;
    // "證明最佳性…", around a proof that the window keeps on a worker. BeginProve gives what the
    // proof needs (the matrix, the best solution, its variant) and disables the run controls, or
    // nothing when there is no best solution to prove. FinishProve enables them again, raises an
    // error that ended the proof, takes a better solution the proof found (with its log line, and
    // the log file saved again) and shows the verdict beside the best efficacy.
    std::optional<ProveJob> BeginProve();
    void FinishProve(const proof::ProveResult& result, const std::exception_ptr& error);
    // "進階最佳化…", around a run of the optimiser that the window keeps on a worker. BeginOptimize
    // locks what a Start locks and returns the run's options: the time limit and constraints, the
    // stall rule when there is a time limit, a seed from the calendar clock and the incumbent, if any,
    // as a start. FinishOptimize enables the controls again (Start as it was before the run), raises
    // the worker's error if it had one, and otherwise offers the best solution found; when it is taken
    // the log file is saved again (a failed save is raised as a Start's is).
    // The settings come from AskOptimizeSettings; their constraints are kept for FinishOptimize.
    optimize::OptimizeOptions BeginOptimize(const OptimizeSettings& settings);
    // `cancelled`: the run was stopped by Cancel (its best so far is offered as any other's is).
    void FinishOptimize(const optimize::OptimizeResult& result, const std::exception_ptr& error,
                        bool cancelled = false);
    // Offers the optimiser's best solution as OfferConstrainedSolution does; false when it found none.
    bool OfferOptimizerResult(const optimize::OptimizeResult& result,
                              const optimize::Constraints& constraints);

    // "進階最佳化…": the settings dialog with the fields of this session's last run; fields that
    // cannot be read, or constraints no grouping of this matrix keeps, are refused in the dialog
    // with a message. The settings on OK (the fields are remembered), nothing on Cancel.
    std::optional<OptimizeSettings> AskOptimizeSettings();
    // Offers a solution found under constraints: refused unless it keeps them; taken when it is
    // better, or whatever its efficacy when the incumbent itself breaks them. The log line names the
    // method and the constraints.
    bool OfferConstrainedSolution(const optimize::Solution& solution,
                                  const optimize::Constraints& constraints, const std::string& method);

    // The fields of the settings dialog as last accepted, for the whole session.
    OptimizeSettingsFields optimizeFields;

    Dialogs& dialogs;
    Clocks clocks;

    // "門檻值建議…": the window runs a threshold sweep on the current matrix and parameters between
    // these two calls. Begin: whether a sweep may start (it needs the parameters a Start needs, or a
    // message box says so); when it may, what a Start locks stays locked until Finish.
    bool BeginThresholdSuggestion();
    // Finish: gives back the locked controls, then offers the best completing sets in a chooser and
    // puts the chosen one into the product threshold list. When no set completed a message box says
    // so, unless the sweep was cancelled. Returns whether a set was put into the list.
    bool FinishThresholdSuggestion(const std::vector<ThresholdSetResult>& results, bool cancelled);
    // Replaces the product thresholds by these texts, each inserted as ADD inserts a typed one (a text
    // that ADD would refuse is left out).
    void SetProductThresholds(const std::vector<std::string>& thresholds);

  private:
    // Start's enabled state when the optimiser began: its parameter check may have disabled it.
    // Around work on a worker (the optimiser, a proof): the run controls locked, and Start enabled
    // again afterwards only as it was before.
    void LockRunControlsForWorker();
    void UnlockRunControlsAfterWorker();
    bool startEnabledBeforeWorker_ = true;
    optimize::Constraints optimizeConstraints_;  // of the optimiser run going on
    optimize::Objective optimizeObjective_ = optimize::Objective::Efficacy;
    // The terms of the cost objective of the last optimiser run that had it: the best solution's
    // cost (intercell moves x move cost + purchase) then leads its flow caption. None after a run of
    // another objective.
    struct CostTerms {
        double moveCost = 1.0;
        double targetUtilisation = 0.0;
        bool operator==(const CostTerms&) const = default;
    };
    std::optional<CostTerms> costTerms_;
    // The cost of a design of the routing under costTerms_.
    double CostOf(const Grouping& design) const;
    // Under a weighted objective the optimiser's best is taken when the objective finds it better
    // than the incumbent (or the incumbent breaks the constraints), whatever its efficacy.
    bool OfferByObjective(const optimize::Solution& solution, const optimize::Constraints& constraints);
    // The matrix was edited: its routing no longer describes it (the names stay).
    void DropRoutingAfterEdit();
    // The names as a matrix for the solution files (nullptr when the matrix has none).
    std::optional<MatrixData> NamedMatrix() const;
    // What the flow captions were measured for: the routing's version and the two groupings.
    int routingVersion_ = 0;
    struct FlowShown {
        int routingVersion = -1;
        std::optional<Grouping> grouping;
        std::optional<CostTerms> cost;
    };
    FlowShown initialFlowShown_, finalFlowShown_;
    // After the search run: the initial solution, the result menus, the message of a stopped run.
    void ShowStartOutcome(const RunOutcome& outcome);
    // Saves the log after a solution was taken (from the optimiser or a proof): the lines the file
    // lacks are added after what it holds, so the lines of the last Start stay in it, also a Start's
    // of an earlier session when none ran in this one. A file that holds a log the view no longer
    // shows is saved anew. A failed save is raised as a Start's is.
    void SaveLogAfterTakenSolution();
    // What the log file holds of the log: an earlier session's log (or nothing), the first
    // logLinesInFile_ lines of the view, or a log the view no longer shows (a Start cleared the view
    // and ended in an error before it was saved).
    enum class LogFileHolds { EarlierLog, ViewLines, OtherLog };
    LogFileHolds logFileHolds_ = LogFileHolds::EarlierLog;
    std::size_t logLinesInFile_ = 0;
    // Before the log line of a solution taken from outside a Start (a file, the optimiser, a proof):
    // the head a Start writes, when the log holds only its start-up text.
    void HeadLogOfFirstSolution();
    void AddThreshold(ThresholdList& list, Memo& memo, const char* title);
    // Inserts a threshold text that passed the decimal test and shows the list in its memo.
    void InsertShownThreshold(ThresholdList& list, Memo& memo, const std::string& text);
    void ResetThresholdDisplay(ThresholdList& list, Memo& memo);
    // Asks for one count; returns false (after the message) when the answer is refused, and when it
    // is cancelled while a matrix is loaded (the matrix and its results stay as they are).
    bool AskCount(const char* prompt, int& value);
    // A matrix was opened from a file: the results, log view, time and proof verdict of the matrix
    // before it are gone with it, so that nothing of it is shown or compared with the new one.
    void ForgetResults();
    // The verdict of the last proof that ran to its end or was cancelled, for the matrix and the
    // grouping it proved: a later proof of the same that ends with a weaker bound does not replace it.
    struct KeptProof {
        BitMatrix matrix;
        Grouping grouping;
        optimize::Constraints constraints;
        proof::ProveResult result;
    };
    std::optional<KeptProof> keptProof_;
    // The best solution the optimiser gave (or a proof under its constraints improved), with the
    // constraints it kept: a proof of that grouping holds under them.
    struct OptimizedUnder {
        Grouping grouping;
        optimize::Constraints constraints;
    };
    std::optional<OptimizedUnder> optimizedUnder_;
    // The constraints a proof of the best solution holds under: those it was optimised with, while
    // it is still the best; none otherwise.
    optimize::Constraints BestSolutionConstraints() const;
    // A candidate measured as the search measures one and listed in the final list boxes: laid out
    // in GridTemp, or for a matrix beyond the tables counted on the bits (the lines name at most a few
    // hundred members each). Returns its efficacy text.
    std::string MeasureCandidate(const GroupList& cells, const GroupList& families);
    // The measured candidate taken as the incumbent (AcceptSolution; beyond the tables the same with
    // GridFinal shown through FinalGrid), its log line written and the final panel shown.
    void TakeCandidate(const GroupList& cells, const GroupList& families, const std::string& text,
                       std::string logLine);
    // The effect of New matrix with these counts, without the tables.
    void ShowNewMatrix(int machines, int parts);
    // A matrix beyond the tables' bounds: held as bits, shown through SourceGrid.
    void LoadMatrixBeyondTables(MatrixData matrix);
    // LoadRouting with the routing's matrix already made (by a worker, for a large sheet).
    void LoadRoutingWithMatrix(Routing sheet, MatrixData matrix);
    // Why the Start (and the threshold suggestion that runs it) refuses the matrix; "" when it may run.
    std::string StartRefusal() const;
    // Cell editing on a matrix beyond the tables: refused with a message (returns true).
    bool RefuseEditBeyondTables();
    // Takes a sheet as read (its reader's message in a message box when there is none).
    bool TakeRoutingSheet(const std::string& path, RoutingRead read);
    // OfferSolution, optionally taking the solution even when it is not better.
    bool Offer(const GroupList& cells, const GroupList& families, const std::string& method,
               bool onlyIfBetter, const char* command = "進階最佳化");

    // The Start button's state when a sweep locked it, given back when the sweep ends.
    bool startEnabledBeforeSweep_ = true;
};

}  // namespace cellform
