#pragma once
// A read shared out between helper threads: the work cut into parts, which the caller's
// connection (in this thread) and the helpers' read-only connections (each opened and used
// in a thread of its own) take one after another until none is left, so that a reader the
// machine runs slower takes fewer. Only for a read outside a write: a helper sees only what
// is committed. No widget header.
//
//   const size_t readers = db.inTransaction() ? 1 : readersFor(rows, 40000, 4);
//   std::vector<Sums> sums(readers);  // each reader adds to its own
//   readInParts(db, spans.size(), readers, [&](Connection& c, size_t part, size_t reader) {
//       sums[reader] += readSpan(c, spans[part]);
//   });
//
// A read in several rounds (the caller works on what one round read before the next) keeps
// its helpers and their connections with a PartReaders over the rounds. A caller that must
// stay free (a screen's events while it reads) does its own work in `first` and waits there
// while helpers() are reading.
#include <QtGlobal>

#include <functional>
#include <memory>

class Connection;

// The cores of the machine, 1 when it does not say.
size_t machineCores();

// The readers of a read of `size` rows (or sales, or members) when a helper repays its
// connection only over `perHelper` of them: the caller's own, one more per `perHelper`,
// no more than `cores` and no more than `most`.
size_t readersFor(qint64 size, qint64 perHelper, size_t most, size_t cores = machineCores());

// read(connection, part, reader) for one part: reader 0 is the caller's, on its connection.
using PartRead = std::function<void(Connection&, size_t part, size_t reader)>;

class PartReaders {
public:
    // What becomes of a part whose read failed in a helper:
    // - Stop: the others take no more parts, and run() throws the failure (this thread's,
    //   else the first helper's by number) once every helper is idle; for reads that add
    //   up as they go, which a second read would count twice.
    // - ReadHere: the part is read again in this thread at the end of the round, on the caller's
    //   connection; for reads that start their part afresh. Only a failure in this thread
    //   is thrown.
    // A helper whose read failed takes no more parts, and a failure in this thread stops
    // the others taking parts, either way.
    enum class OnHelperFailure { Stop, ReadHere };
    struct Setup {
        OnHelperFailure onHelperFailure = OnHelperFailure::Stop;
        // Run on each helper's connection once it is open (a pragma); a helper whose
        // connection cannot be opened or set up leaves its parts to the others.
        std::function<void(Connection&)> opened = {};
        // One read transaction over all of a helper's parts, of every round: one lock of
        // the file for all its statements instead of one each, and one snapshot.
        bool oneTransaction = false;
    };

    // Starts readers - 1 helpers, each opening its connection to db's file; a helper the
    // system will not start leaves its parts to the others.
    PartReaders(Connection& db, size_t readers, Setup setup);
    PartReaders(Connection& db, size_t readers) : PartReaders(db, readers, Setup{}) {}
    // Ends the helpers (each closes its connection) and waits for them.
    ~PartReaders();
    PartReaders(const PartReaders&) = delete;
    PartReaders& operator=(const PartReaders&) = delete;

    // Runs read once for every part below `parts`, and answers when all are read and every
    // helper is idle. This thread first runs `first` (work of its own, on its connection,
    // while the helpers take the first parts), then takes parts as the helpers do. With one
    // reader, or no helper left, this thread reads them all, in order.
    void run(size_t parts, const PartRead& read, const std::function<void()>& first = {});

    // The helpers that can still take parts: started, their connections open (or being
    // opened) and no read of theirs failed. A caller that only waits in `first` while
    // the helpers read waits while this is above 0.
    size_t helpers() const;

private:
    struct Team;
    std::unique_ptr<Team> m_team;
};

// Reads `parts` parts in one round (as PartReaders::run with OnHelperFailure::Stop).
void readInParts(Connection& db, size_t parts, size_t readers, const PartRead& read);
