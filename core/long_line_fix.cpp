// SPDX-License-Identifier: MIT
#include "core/long_line_fix.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/locate_prefix.h"
#include "platform/cp932.h"

namespace core {

namespace {

constexpr std::uint64_t kNowhere = UINT64_MAX;

// A forward reader of a line that knows its offset and can show a few bytes at once even where
// they straddle two pieces.
class Stream {
  public:
    explicit Stream(LineBytes& line) : line_(line) {}

    // The bytes from the current offset on that are at hand; empty only at the end of the line.
    std::string_view View() {
        if (joinAt_ < join_.size()) return std::string_view(join_).substr(joinAt_);
        if (at_ == piece_.size()) {
            piece_ = line_.Next();
            at_ = 0;
        }
        return piece_.substr(at_);
    }

    // Makes View() hold at least `n` bytes; false when the line ends before that.
    bool Ensure(std::size_t n) {
        if (View().size() >= n) return true;
        std::string joined(View());
        Consume(joined.size());
        offset_ -= joined.size();
        while (joined.size() < n) {
            const std::string_view more = View();
            if (more.empty()) break;
            const std::size_t take = std::min(n - joined.size(), more.size());
            joined.append(more.substr(0, take));
            at_ += take;
        }
        join_ = std::move(joined);
        joinAt_ = 0;
        return join_.size() >= n;
    }

    void Consume(std::size_t n) {
        offset_ += n;
        if (joinAt_ < join_.size()) {
            joinAt_ += n;
        } else {
            at_ += n;
        }
    }

    // Reads on to `offset`, handing the bytes on the way to `pass`.
    template <typename Pass>
    void MoveTo(std::uint64_t offset, const Pass& pass) {
        while (offset_ < offset) {
            std::string_view v = View();
            if (v.empty()) return;
            v = v.substr(
                0, static_cast<std::size_t>(std::min<std::uint64_t>(v.size(), offset - offset_)));
            pass(v);
            Consume(v.size());
        }
    }

    std::uint64_t Offset() const { return offset_; }

  private:
    LineBytes& line_;
    std::string_view piece_;
    std::size_t at_ = 0;
    std::string join_;
    std::size_t joinAt_ = 0;
    std::uint64_t offset_ = 0;
};

// Knows whether the next byte of a stream begins a character of its own, from the bytes passed
// so far. A byte below the lowest trail byte is always a character of its own, so a long stretch
// is walked only from its last such byte.
class Boundaries {
  public:
    explicit Boundaries(std::size_t skip) : skip_(skip) {}

    void Pass(std::string_view bytes) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
        const std::size_t n = bytes.size();
        std::size_t i = std::min(skip_, n);
        skip_ -= i;
        if (i < n && waiting_ >= 0) {
            if (platform::cp932::IsPair(static_cast<unsigned char>(waiting_), b[i])) ++i;
            waiting_ = -1;
        }
        for (std::size_t j = n; j > i; --j) {
            if (b[j - 1] < platform::cp932::kLowestTrailByte) {
                i = j;
                break;
            }
        }
        while (i < n) {
            if (b[i] < 0x80 || !platform::cp932::IsLeadByte(b[i])) {
                ++i;
            } else if (i + 1 == n) {
                waiting_ = b[i];
                ++i;
            } else {
                i += platform::cp932::IsPair(b[i], b[i + 1]) ? std::size_t{2} : std::size_t{1};
            }
        }
    }

    // Whether an "@" as the next byte would be a character of its own.
    bool AtSignStandsAlone() const {
        return skip_ == 0 &&
               (waiting_ < 0 || !platform::cp932::IsPair(static_cast<unsigned char>(waiting_),
                                                         static_cast<unsigned char>('@')));
    }

    // After an ASCII byte the next one begins a character.
    void Reset() {
        skip_ = 0;
        waiting_ = -1;
    }

  private:
    std::size_t skip_;
    int waiting_ = -1;
};

// Reads on until the first of `wanted`; the bytes before it go to `pass`. Returns that byte's
// offset, or kNowhere when the line ends first.
template <typename Pass>
std::uint64_t ReadUpTo(Stream& s, std::string_view wanted, const Pass& pass) {
    for (std::string_view v = s.View(); !v.empty(); v = s.View()) {
        const std::size_t found = v.find_first_of(wanted);
        pass(v.substr(0, std::min(found, v.size())));
        if (found != std::string_view::npos) {
            s.Consume(found);
            return s.Offset();
        }
        s.Consume(v.size());
    }
    return kNowhere;
}

// What becomes of a command, from the first "," and ")" after it.
struct Decision {
    enum Kind { Rewrite, Keep, NoneLater } kind;
    std::uint64_t paren = kNowhere;      // the command's ")"
    std::uint64_t lastComma = kNowhere;  // the last "," before it, for a rewrite
};

// Without a "," or a ")" after a command there is none after any later one either, and nothing
// more is rewritten.
Decision Decide(Stream& s) {
    const auto skip = [](std::string_view) {};
    const std::uint64_t first = ReadUpTo(s, ",)", skip);
    if (first == kNowhere) return {Decision::NoneLater};
    const bool comma = s.View()[0] == ',';
    s.Consume(1);
    if (!comma) return {Decision::Keep, first};
    std::uint64_t lastComma = first;
    for (;;) {
        const std::uint64_t next = ReadUpTo(s, ",)", skip);
        if (next == kNowhere) return {Decision::NoneLater};
        const bool another = s.View()[0] == ',';
        s.Consume(1);
        if (!another) return {Decision::Rewrite, next, lastComma};
        lastComma = next;
    }
}

// The values that wait for their commands' shared ")": held while they fit the budget, read again
// from the line otherwise.
class WaitingValues {
  public:
    WaitingValues(const LineReopener& reopen, std::size_t budget)
        : reopen_(reopen), budget_(budget) {}

    // Reads the value from the stream up to the "," after it, which is left unread.
    void Wait(Stream& s) {
        Value value{s.Offset(), 0, held_.size(), true};
        ReadUpTo(s, ",", [&](std::string_view v) {
            value.length += v.size();
            if (!value.held) return;
            if (held_.size() + v.size() > budget_) {
                held_.resize(value.heldAt);
                value.held = false;
                return;
            }
            held_.append(v);
        });
        values_.push_back(value);
    }

    // Each value in the order the commands were found, after a ";". The values that were not
    // held are read again by one reader for the whole line, since they lie in that order in the
    // line too, chain after chain.
    void EmitAll(const std::function<void(std::string_view)>& sink) {
        for (const Value& v : values_) {
            sink(";");
            if (v.held) {
                sink(std::string_view(held_).substr(v.heldAt, v.length));
                continue;
            }
            if (!again_) {
                again_ = reopen_();
                reread_.emplace(*again_);
            }
            reread_->MoveTo(v.offset, [](std::string_view) {});
            reread_->MoveTo(v.offset + v.length, sink);
        }
        values_.clear();
        held_.clear();
    }

  private:
    struct Value {
        std::uint64_t offset;
        std::uint64_t length;
        std::size_t heldAt;
        bool held;
    };
    const LineReopener& reopen_;
    std::size_t budget_;
    std::string held_;
    std::vector<Value> values_;
    std::unique_ptr<LineBytes> again_;
    std::optional<Stream> reread_;
};

// One pass over a line: commands found in order, as the in-memory fix finds them.
class FixPass {
  public:
    FixPass(LineBytes& line, std::size_t start, const LineReopener& reopen, std::size_t budget,
            const std::function<void(std::string_view)>& sink,
            const std::function<void()>& afterEach)
        : main_(line),
          walk_(start),
          reopen_(reopen),
          waiting_(reopen, budget),
          sink_(sink),
          afterEach_(afterEach) {}

    std::uint64_t Run() {
        for (;;) {
            const std::uint64_t at = PassUpToAtSign(kNowhere);
            if (at == kNowhere) return changes_;
            if (!main_.Ensure(kLocatePrefix.size())) break;
            if (!IsCommand()) {
                PassBytes(1);
                continue;
            }
            if (at < keptUntil_) {
                PassBytes(kLocatePrefix.size());
                continue;
            }
            const Decision d = DecideAt(at);
            if (d.kind == Decision::NoneLater) break;
            PassBytes(kLocatePrefix.size());
            if (d.kind == Decision::Keep) {
                keptUntil_ = d.paren;
                continue;
            }
            RewriteChain(d);
        }
        main_.MoveTo(kNowhere, sink_);
        return changes_;
    }

  private:
    // Passes bytes on up to the next "@" before `end`; returns its offset, or kNowhere.
    std::uint64_t PassUpToAtSign(std::uint64_t end) {
        while (main_.Offset() < end) {
            std::string_view v = main_.View();
            if (v.empty()) return kNowhere;
            v = v.substr(0, static_cast<std::size_t>(
                                std::min<std::uint64_t>(v.size(), end - main_.Offset())));
            const std::size_t found = v.find('@');
            PassBytes(std::min(found, v.size()));
            if (found != std::string_view::npos) return main_.Offset();
        }
        return kNowhere;
    }

    void PassBytes(std::size_t n) {
        const std::string_view v = main_.View().substr(0, n);
        walk_.Pass(v);
        sink_(v);
        main_.Consume(v.size());
    }

    bool IsCommand() { return walk_.AtSignStandsAlone() && LocatePrefixFollows(main_.View()); }

    Decision DecideAt(std::uint64_t at) {
        if (!scoutLine_) {
            scoutLine_ = reopen_();
            scout_.emplace(*scoutLine_);
        }
        scout_->MoveTo(at + 1, [](std::string_view) {});
        return Decide(*scout_);
    }

    // The command just passed is rewritten, and so is every command in its B that has a "," of
    // B after it (they share its ")"); then the waiting values follow, and the ")".
    void RewriteChain(const Decision& d) {
        for (;;) {
            waiting_.Wait(main_);
            main_.Consume(1);  // the ","
            ++changes_;
            afterEach_();
            walk_.Reset();
            if (!NextCommandInChain(d)) break;
        }
        main_.MoveTo(d.paren, [&](std::string_view v) { sink_(v); });
        waiting_.EmitAll(sink_);
        walk_.Reset();
        PassBytes(1);  // the ")"
    }

    // Passes B on up to its next command that has a "," after it before the ")", and that
    // command's prefix; false when there is none.
    bool NextCommandInChain(const Decision& d) {
        while (main_.Offset() < d.lastComma) {
            const std::uint64_t at = PassUpToAtSign(d.paren);
            if (at == kNowhere || at >= d.lastComma) return false;
            if (at + kLocatePrefix.size() <= d.paren && main_.Ensure(kLocatePrefix.size()) &&
                IsCommand()) {
                PassBytes(kLocatePrefix.size());
                return true;
            }
            PassBytes(1);
        }
        return false;
    }

    Stream main_;
    Boundaries walk_;
    const LineReopener& reopen_;
    WaitingValues waiting_;
    const std::function<void(std::string_view)>& sink_;
    const std::function<void()>& afterEach_;
    std::unique_ptr<LineBytes> scoutLine_;
    std::optional<Stream> scout_;
    std::uint64_t keptUntil_ = 0;  // commands before this ")" are known to stay as they are
    std::uint64_t changes_ = 0;
};

}  // namespace

std::uint64_t LongLineFix::Apply(LineBytes& line, std::size_t start,
                                 const std::function<void(std::string_view)>& sink,
                                 const std::function<void()>& afterEach) {
    return FixPass(line, start, reopen_, heldBudget_, sink, afterEach).Run();
}

// A command's decision is read from the line itself: the bytes up to its ")" are only looked at,
// and any command among them would be kept as it is too.
bool LongLineFix::Changes(LineBytes& line, std::size_t start) {
    Stream s(line);
    Boundaries walk(start);
    const auto pass = [&](std::string_view v) { walk.Pass(v); };
    for (;;) {
        if (ReadUpTo(s, "@", pass) == kNowhere || !s.Ensure(kLocatePrefix.size())) return false;
        const bool command = walk.AtSignStandsAlone() && LocatePrefixFollows(s.View());
        const std::size_t passed = command ? kLocatePrefix.size() : 1;
        walk.Pass(s.View().substr(0, passed));
        s.Consume(passed);
        if (!command) continue;
        const Decision d = Decide(s);
        if (d.kind != Decision::Keep) return d.kind == Decision::Rewrite;
        walk.Reset();
    }
}

}  // namespace core
