/*
 * Checks how routing sheets become a Routing, how a Routing is written back, and how it turns into
 * a 0/1 matrix. Most tests are tables of CSV texts given to ParseRoutingText, with either the
 * expected Routing, built from SmallRouting(), or the exact message of a RoutingFileError.
 * Generated sheets probe the size limits on both sides. Round trips pass FormatRoutingSheet output
 * back to the parser, and the last test goes through files and the session layer, where the file's
 * ending or a named format selects the routing reader.
 */
#include "io/routing_file.h"

#include <gtest/gtest.h>

#include "io/routing_matrix.h"
#include "session/input_error.h"
#include "session/matrix_input.h"
#include "test_support.h"

namespace cellform {
namespace {

using testing::ScratchDir;

// Parts P1 (volume 5: Saw > Lathe > Saw) and P2 (volume 1: Lathe > Drill).
Routing SmallRouting() {
    Routing r;
    // A machine's number is its position here, counted from 1, and sequences refers to these
    // numbers: {1, 2, 1} is Saw, Lathe, Saw. Reordering the names therefore changes what the
    // sequences mean.
    r.machineNames = {"Saw", "Lathe", "Drill"};
    r.partNames = {"P1", "P2"};
    r.volumes = {5, 1};
    r.sequences = {{1, 2, 1}, {2, 3}};
    return r;
}

// Works on its own copy and returns it, so the caller's routing stays as it was. Both lists hold
// one value per machine, in the order of machineNames.
Routing WithCosts(Routing r, std::vector<double> costs, std::vector<int> copies) {
    r.machineCosts = std::move(costs);
    r.maxCopies = std::move(copies);
    return r;
}

TEST(RoutingFile, ReadsBothFormsAndTheMachineSheet) {
    const Routing small = SmallRouting();
    // Same numbers as the small routing but with names that need quoting in a sheet, so only the
    // handling of names can make the comparison fail.
    Routing quoted = small;
    quoted.machineNames[1] = "CNC, \"Lathe\" 2";
    quoted.partNames[0] = "Bracket Ø12";
    // Blank cells carry meaning. A part's volume may stand on any of its rows, and it is 1 when
    // none gives it, as for P2. In the machine sheet, a blank max_copies reads as 0, while a
    // machine that is not listed gets 1 and cost 0: with Drill blank, Saw 2 and Lathe missing, the
    // result is {2, 1, 0}.
    const struct {
        const char* name;
        std::string text;
        Routing expected;
    } cases[] = {
        {"operation rows in row order",
         "part,machine,volume\nP1,Saw,5\nP1,Lathe,5\nP1,Saw,\nP2,Lathe,\nP2,Drill,\n", small},
        {"operation numbers, rows out of order, columns in any order, other columns ignored",
         "Volume,Operation,Machine,Note,PART\n,20,Lathe,x,P1\n1,10,Lathe,,P2\n5,10,Saw,,P1\n,30,Saw,,P1\n,"
         "20,Drill,,P2\n",
         [] {
             // Machines are numbered by first appearance in the rows, not by operation number.
             // Lathe comes first here, then Saw, then Drill. Sorted by operation, P1 runs Saw 10,
             // Lathe 20, Saw 30, which is {2, 1, 2}, and P2 runs Lathe 10, Drill 20, which is {1,
             // 3}.
             Routing r = SmallRouting();
             r.machineNames = {"Lathe", "Saw", "Drill"};
             r.sequences = {{2, 1, 2}, {1, 3}};
             return r;
         }()},
        {"route rows", "part,volume,route\nP1,5,Saw>Lathe>Saw\nP2,,Lathe > Drill\n", small},
        {"BOM, CR LF, blank rows, semicolons",
         "\xEF\xBB\xBFpart;volume;route\r\n\r\nP1;5;Saw>Lathe>Saw\r\n;;\r\nP2;1;Lathe>Drill\r\n", small},
        {"lone CR line ends", "part,volume,route\rP1,5,Saw>Lathe>Saw\r\rP2,1,Lathe>Drill\r", small},
        {"quotes: separator, doubled quote and UTF-8 inside",
         "part,machine,volume\n\"Bracket Ø12\",Saw,5\n\"Bracket Ø12\",\"CNC, \"\"Lathe\"\" 2\",5\n"
         "\"Bracket Ø12\",Saw,5\nP2, \"CNC, \"\"Lathe\"\" 2\" ,1\nP2,Drill,1\n",
         quoted},
        {"machine sheet after the rows",
         "part,volume,route\nP1,5,Saw>Lathe>Saw\nP2,1,Lathe>Drill\n\nMachine,Max_Copies,Cost\nDrill,,2500.5\nSaw,"
         "2,100\n",
         WithCosts(small, {100, 0, 2500.5}, {2, 1, 0})},
        {"times, set-ups, hours and machines owned",
         "part,machine,volume,time,setup\nP1,Saw,5,0.5,2\nP1,Lathe,5,1,\nP1,Saw,,0.25,0\nP2,Lathe,,3,1.5\n"
         "P2,Drill,,0,\nmachine,cost,hours,copies,max_copies\nSaw,100,80,2,2\nLathe,0,40,,\nDrill,2500.5,"
         "160,0,\n",
         [&] {
             // Lathe is listed this time with a blank max_copies, so it gets 0 and not the 1 of an
             // unlisted machine.
             Routing r = WithCosts(small, {100, 0, 2500.5}, {2, 0, 0});
             // times and setups have the same shape as sequences, one value per operation, so the
             // two visits of P1 to Saw keep their own times 0.5 and 0.25. A blank set-up reads as
             // 0.
             r.times = {{0.5, 1, 0.25}, {3, 0}};
             r.setups = {{2, 0, 0}, {1.5, 0}};
             r.machineHours = {80, 40, 160};
             // Blank copies read as 1, as for Lathe, while a written 0 is kept, as for Drill.
             r.owned = {2, 1, 0};
             return r;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseRoutingText(c.text, "shop.csv"), c.expected);
    }
}

// Sheets of the largest shop a routing may describe, and of one machine, part or operation more.
std::string SheetOfMachines(int machines) {
    std::string text = "part,machine\n";
    for (int m = 1; m <= machines; ++m)
        text += "P" + std::to_string(m % 2) + ",M" + std::to_string(m) + "\n";
    return text;
}
// Two operations per part and two machines in all: at one part over the limit this is 200002
// operations, far below the operation limit, so the part limit is the one that is met.
std::string SheetOfParts(int parts) {
    std::string text = "part,route\n";
    for (int p = 1; p <= parts; ++p)
        text += "P" + std::to_string(p) + ",A>B\n";
    return text;
}
// Parts of 20 operations each, the last part `extra` operations longer.
std::string SheetOfOperations(int operations, int extra) {
    // Twenty operations per part bring 2000000 operations into 100000 parts, which is exactly the
    // most parts allowed. A smaller number here would run into the part limit first.
    constexpr int kPerPart = 20;
    std::string route = "A";
    // Starts from "A" and adds 19 alternating steps, B first, so the route has 20 operations on
    // two machines.
    for (int k = 1; k < kPerPart; ++k)
        route += k % 2 ? ">B" : ">A";
    std::string text = "part,route\n";
    for (int p = 1; p <= operations / kPerPart; ++p) {
        text += "P" + std::to_string(p) + "," + route;
        if (p == operations / kPerPart)
            for (int k = 0; k < extra; ++k)
                text += ">C";
        text += "\n";
    }
    return text;
}

TEST(RoutingFile, TakesTheLargestShopAndRefusesOneMore) {
    // SheetOfOperations divides by 20 and would drop a remainder, so the "most operations" case
    // would then fall short of the limit.
    static_assert(kMaxShopOperations % 20 == 0);
    const struct {
        const char* name;
        std::string text;
        const char* refusal;  // nullptr: read
    } cases[] = {
        {"the most machines", SheetOfMachines(kMaxShopMachines), nullptr},
        {"one machine more", SheetOfMachines(kMaxShopMachines + 1),
         "shop.csv:5002: column 2 (machine): machine 'M5001' would be the 5001st machine; a routing holds at "
         "most 5000"},
        {"the most parts", SheetOfParts(kMaxShopParts), nullptr},
        {"one part more", SheetOfParts(kMaxShopParts + 1),
         "shop.csv:100002: column 1 (part): part 'P100001' would be the 100001st part; a routing holds at "
         "most 100000"},
        {"the most operations", SheetOfOperations(kMaxShopOperations, 0), nullptr},
        {"one operation more", SheetOfOperations(kMaxShopOperations, 1),
         "shop.csv:100001: column 2 (route): this would be the 2000001st operation; a routing holds at most "
         "2000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sheet has to fit the byte limit of a routing file as well; otherwise the count
        // limits could not be met by a file of this kind.
        ASSERT_LE(c.text.size(), kMaxRoutingFileBytes);
        try {
            const Routing r = ParseRoutingText(c.text, "shop.csv");
            // Reaching this line means the sheet was read, which is right only for the cases
            // without a refusal text.
            EXPECT_EQ(c.refusal, nullptr);
        } catch (const RoutingFileError& e) {
            // Has to stop the test here: comparing the message with a null pointer below would be
            // undefined. The message is streamed to show why a sheet at the limit was refused.
            ASSERT_NE(c.refusal, nullptr) << e.what();
            EXPECT_EQ(std::string(e.what()), c.refusal);
        }
    }
}

TEST(RoutingFile, EachFaultNamesFileLineAndColumn) {
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty file", "", "shop.csv: the file holds no routing sheet (it is empty)"},
        {"header only", "part,machine\n", "shop.csv:1: the sheet has a header but no rows of parts"},
        {"no part column", "item,machine\nP1,A\n",
         "shop.csv:1: the header has no 'part' column (expected part,machine[,operation][,volume] or "
         "part,volume,route)"},
        {"neither machine nor route", "part,volume\nP1,2\n",
         "shop.csv:1: the header has neither a 'machine' nor a 'route' column (expected "
         "part,machine[,operation][,volume] or part,volume,route)"},
        {"column twice", "part,machine,Part\nP1,A,P1\n",
         "shop.csv:1: the header names column 'part' twice (columns 1 and 3)"},
        {"two volumes", "part,machine,volume\nP1,A,5\nP2,B,1\nP1,B,6\n",
         "shop.csv:4: column 3 (volume): part 'P1' has two volumes: '6' here and '5' on line 2"},
        {"two volumes, lone CR line ends", "part,machine,volume\rP1,A,5\rP2,B,1\rP1,B,6\r",
         "shop.csv:4: column 3 (volume): part 'P1' has two volumes: '6' here and '5' on line 2"},
        {"negative volume", "part,volume,route\nP1,-3,A>B\n",
         "shop.csv:2: column 2 (volume): volume '-3' is negative"},
        {"non-numeric volume", "part,machine,volume\nP1,A,\"12 pcs\"\n",
         "shop.csv:2: column 3 (volume): volume '12 pcs' is not a number"},
        {"infinite volume", "part,volume,route\nP1,inf,A>B\n",
         "shop.csv:2: column 2 (volume): volume 'inf' is not a number"},
        {"empty part name", "part,machine\nP1,A\n,B\n",
         "shop.csv:3: column 1 (part): the part name is empty"},
        {"empty machine name, row too short", "part,machine\nP1\n",
         "shop.csv:2: column 2 (machine): the machine name is empty"},
        {"empty machine in a route", "part,route\nP1,A>>B\n",
         "shop.csv:2: column 2 (route): machine 2 of the route 'A>>B' is empty"},
        {"empty route", "part,volume,route\nP1,2,\n",
         "shop.csv:2: column 3 (route): the route of part 'P1' is empty"},
        {"duplicate operation numbers", "part,machine,operation\nP1,A,10\nP1,B,20\nP1,C,10\n",
         "shop.csv:4: column 3 (operation): part 'P1' has operation 10 twice (first on line 2)"},
        {"operation not a number", "part,machine,operation\nP1,A,1.5\n",
         "shop.csv:2: column 3 (operation): operation '1.5' is not a whole number from 0 to 999999999"},
        {"part routed twice", "part,route\nP1,A>B\nP2,B\nP1,A\n",
         "shop.csv:4: column 1 (part): part 'P1' is listed twice (first on line 2)"},
        {"unquoted comma in a name", "part,machine\nP1,CNC, Lathe\n",
         "shop.csv:2: the row has 3 fields, the header 2 (a name holding the separator must be in double "
         "quotes)"},
        {"quote never closed", "part,machine\nP1,\"Lathe\nP2,A\n",
         "shop.csv:2: column 2: the quoted field that starts here is never closed"},
        {"text after a closing quote", "part,machine\nP1,\"Lathe\"2\n",
         "shop.csv:2: column 2: text after the closing quote of a quoted field (a quote inside a quoted "
         "field is written twice: \"\")"},
        {"line break inside a name", "part,machine\n\"P\n1\",A\n",
         "shop.csv:2: column 1 (part): the part name 'P\\x0A1' holds a line break or another control "
         "character"},
        {"next line (U+0085) in a name",
         "part,machine\nP1,Saw\xC2\x85"
         "2\n",
         "shop.csv:2: column 2 (machine): the machine name 'Saw\\xC2\\x852' holds a line break or another "
         "control character"},
        {"terminal escape (U+009B) in a route",
         "part,route\nP1,Saw>\xC2\x9B"
         "31m\n",
         "shop.csv:2: column 2 (route): machine name '\\xC2\\x9B31m' holds a line break or another control "
         "character"},
        {"not UTF-8", "part,machine\nP1,Dr\xE9hbank\n",
         "shop.csv:2: column 2 (machine): the machine name 'Dr\\xE9hbank' is not UTF-8 text (save the sheet "
         "as UTF-8)"},
        {"one machine", "part,machine\nP1,A\nP2,A\n",
         "shop.csv: the sheet has 1 machine; a routing needs at least 2"},
        {"UTF-16", std::string("\xFF\xFEp\0", 4),
         "shop.csv:1: UTF-16 text is not supported; save the sheet as UTF-8 (CSV UTF-8)"},
        {"machine sheet: unknown machine", "part,route\nP1,A>B\nP2,B\nmachine,cost\nC,10\n",
         "shop.csv:5: column 1 (machine): machine 'C' is in no part's routing"},
        {"machine sheet: negative cost", "part,route\nP1,A>B\nP2,B\nmachine,cost\nA,-1\n",
         "shop.csv:5: column 2 (cost): cost '-1' is negative"},
        {"machine sheet: machine twice", "part,route\nP1,A>B\nP2,B\nmachine,cost\nA,1\nA,2\n",
         "shop.csv:6: column 1 (machine): machine 'A' is listed twice (first on line 5)"},
        {"negative time", "part,machine,time\nP1,A,-1\nP1,B,1\n",
         "shop.csv:2: column 3 (time): time '-1' is negative"},
        {"non-numeric set-up", "part,machine,time,setup\nP1,A,1,2h\nP1,B,1,\n",
         "shop.csv:2: column 4 (setup): setup '2h' is not a number"},
        {"times with a route", "part,route,time\nP1,A>B,1\n",
         "shop.csv:1: 'time' columns go with a 'machine' column (one row per operation), not with 'route'"},
        {"times without hours", "part,machine,time\nP1,A,1\nP2,B,2\nmachine,cost\nA,1\n",
         "shop.csv:1: column 3: the sheet gives operation times but no machine's available hours (add a "
         "machine sheet with an 'hours' column: machine,cost,hours)"},
        {"hours without times", "part,machine\nP1,A\nP2,B\nmachine,cost,hours\nA,1,8\nB,1,8\n",
         "shop.csv:4: the machine sheet gives available hours but the operations have no times (add a "
         "'time' column to the operation rows: part,machine,operation,volume,time)"},
        {"a time missing", "part,machine,time\nP1,A,1\nP2,B,\nmachine,cost,hours\nA,1,8\nB,1,8\n",
         "shop.csv:3: column 3 (time): the operation on machine 'B' has no time; with available hours every "
         "operation needs one"},
        {"a machine's hours missing", "part,machine,time\nP1,A,1\nP2,B,1\nmachine,cost,hours\nA,1,8\n",
         "shop.csv:4: machine 'B' has no available hours; with an 'hours' column every machine needs them"},
        {"zero hours", "part,machine,time\nP1,A,1\nP2,B,1\nmachine,cost,hours\nA,1,0\nB,1,8\n",
         "shop.csv:5: column 3 (hours): hours '0' is not above 0"},
        {"bad owned copies", "part,route\nP1,A>B\nP2,B\nmachine,cost,copies\nA,1,1.5\n",
         "shop.csv:5: column 3 (copies): copies '1.5' is not a whole number from 0 to 1000000"},
        {"machine sheet: bad copies", "part,route\nP1,A>B\nP2,B\nmachine,cost,max_copies\nA,1,0\n",
         "shop.csv:5: column 3 (max_copies): max_copies '0' is not a whole number from 1 to 5000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParseRoutingText(c.text, "shop.csv");
            ADD_FAILURE() << "accepted";
        } catch (const RoutingFileError& e) {
            // The full text includes the file name, line and column, so a correct reason at the
            // wrong place still fails.
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.file, "shop.csv");
        }
    }
}

TEST(RoutingFile, WritesASheetThatReadsBackTheSameRouting) {
    // The copies 2, 1 and 0 cover the three readings of max_copies: a number, an unlisted
    // machine's 1, and a blank. The writer has to keep them apart.
    Routing r = WithCosts(SmallRouting(), {100, 0, 2.5}, {2, 1, 0});
    // The comma and the quotes force the writer to quote the field and double the inner quotes.
    r.machineNames[1] = "CNC, \"Lathe\" 2";
    // 0.125 is exact in binary, so equality after the round trip is a fair demand.
    r.volumes[1] = 0.125;
    EXPECT_EQ(ParseRoutingText(FormatRoutingSheet(r), "again.csv"), r);
    // Times and hours are added together because the parser refuses a sheet that has one without
    // the other. The first round trip above has already covered a routing with neither.
    r.times = {{0.5, 1, 0.25}, {3, 0}};
    r.setups = {{2, 0, 0}, {1.5, 0}};
    r.machineHours = {80, 40, 160};
    r.owned = {2, 1, 0};
    EXPECT_EQ(ParseRoutingText(FormatRoutingSheet(r), "again.csv"), r);
}

// Sheets whose rows bring in machines in another order than the parts visit them: the numbers come
// from the rows' order, and the written sheet must give the same numbers.
TEST(RoutingFile, WrittenSheetKeepsTheNumberingOfInterleavedSheets) {
    // In the first case the rows give B = 1, C = 2, A = 3, and sorting by operation makes P1 {3,
    // 1} and P2 {2, 3}. A sheet written in visiting order would start with A and number it 1, so
    // the writer has to order its rows by machine number of first use and rely on operation
    // numbers for the route.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"operations out of order", "part,machine,operation\nP1,B,20\nP2,C,10\nP1,A,10\nP2,A,20\n"},
        {"a later part brings in the first machines",
         "part,machine,operation\nP1,Mill,30\nP2,Saw,10\nP2,Lathe,20\nP1,Saw,10\nP1,Drill,20\nP3,Drill,5\n"},
        {"rows of parts interleaved, machines repeated",
         "part,machine,operation,volume\nP2,C,10,\nP1,C,10,4\nP2,B,20,2\nP3,A,10,\nP1,A,30,\nP1,C,20,\n"
         "P2,C,30,\n"},
        {"route form", "part,volume,route\nP1,3,C>A>B\nP2,1,B>D\nP3,2,D>A>A\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Routing read = ParseRoutingText(c.text, "shop.csv");
        const Routing again = ParseRoutingText(FormatRoutingSheet(read), "again.csv");
        // Compared ahead of the whole routing so that a changed numbering shows up directly as a
        // list of names.
        EXPECT_EQ(again.machineNames, read.machineNames);
        EXPECT_EQ(again, read);
    }
}

TEST(RoutingFile, GivesTheZeroOneMatrixWithNames) {
    // P1 visits Saw twice, yet the matrix holds a single 1 for it: order, repeats and volumes are
    // lost, and only names and visits remain.
    const MatrixData m = MatrixOfRouting(SmallRouting());
    EXPECT_EQ(m.machines, 3);
    EXPECT_EQ(m.parts, 2);
    // Rows are parts and columns machines, the reverse of At(machine, part), hence the swapped
    // indexes below. P1 uses Saw and Lathe, P2 uses Lathe and Drill.
    const bool ones[2][3] = {{true, true, false}, {false, true, true}};
    for (int p = 1; p <= 2; ++p)
        for (int machine = 1; machine <= 3; ++machine)
            EXPECT_EQ(m.At(machine, p), ones[p - 1][machine - 1]) << machine << "," << p;
    EXPECT_EQ(m.machineNames, (std::vector<std::string>{"Saw", "Lathe", "Drill"}));
    EXPECT_EQ(m.partNames, (std::vector<std::string>{"P1", "P2"}));
}

TEST(RoutingFile, ACsvFileIsReadAsARoutingWhereverAMatrixIsRead) {
    const ScratchDir dir("routing_input");
    const std::string sheet = "part,volume,route\nP1,5,Saw>Lathe>Saw\nP2,1,Lathe>Drill\n";
    // The ending in capitals checks that .CSV is recognised like .csv. The .txt copy holds the
    // same text but is read as a routing only because the format is named.
    const auto csv = dir.Write("shop.CSV", sheet);
    const auto txt = dir.Write("shop.txt", sheet);
    EXPECT_EQ(ReadMatrixFile(csv.string()), MatrixOfRouting(SmallRouting()));
    EXPECT_EQ(session::ReadMatrixInput(txt.string(), session::FormatFromName("routing")),
              MatrixOfRouting(SmallRouting()));
    // Even with Auto, the ending selects the routing reader, and the result carries both the
    // routing and the matrix made from it.
    const session::ShopInput input = session::ReadShopInput(csv.string(), MatrixFormat::Auto);
    ASSERT_TRUE(input.routing.has_value());
    EXPECT_EQ(*input.routing, SmallRouting());
    EXPECT_EQ(input.matrix, MatrixOfRouting(SmallRouting()));
    // A plain matrix file yields no routing, so a caller has to test the optional before using it.
    EXPECT_FALSE(session::ReadShopInput(dir.Write("m.txt", "2 2\n1 1\n2 2\n").string(), MatrixFormat::Auto)
                     .routing.has_value());
    try {
        // The parser's fault arrives as the session layer's InputError, and its text must keep the
        // full path, line and column.
        session::ReadShopInput(dir.Write("bad.csv", "part,route\nP1,\n").string(), MatrixFormat::Auto);
        ADD_FAILURE() << "accepted";
    } catch (const session::InputError& e) {
        EXPECT_EQ(std::string(e.what()),
                  (dir / "bad.csv").string() + ":2: column 2 (route): the route of part 'P1' is empty");
    }
}

}  // namespace
}  // namespace cellform
