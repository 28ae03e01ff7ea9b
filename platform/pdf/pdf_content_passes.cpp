// Compacting a page's contents: the passes that make them smaller without changing what they
// show, and deflating the result. Qt's PDF engine writes numbers with nine decimals, names
// the colour space, graphics state, colours and line style again before every shape, writes
// state that is never used before the next restore or is replaced before it is used whenever
// a pen or a transform changes, and fills and strokes a shape as two groups that each carry
// the whole path.
#include "platform/pdf/pdf_content_compaction.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace {

using Op = ContentOperators::Op;
using Ops = std::vector<Op>;

// A state operator whose whole effect later state operators replace before anything else
// comes (painting, a path, a save or restore, text) is never used: Qt resets the pen after
// each shape it fills and strokes at once, and the next shape sets its own.
void removeOverwrittenState(const ContentOperators &content, Ops &ops)
{
    enum Slot : uint16_t {
        FillSpace = 1 << 0,
        FillColour = 1 << 1,
        StrokeSpace = 1 << 2,
        StrokeColour = 1 << 3,
        LineWidth = 1 << 4,
        LineCap = 1 << 5,
        LineJoin = 1 << 6,
        MiterLimit = 1 << 7,
        Dash = 1 << 8,
        Intent = 1 << 9,
        Flatness = 1 << 10,
    };
    // What the operator sets; a colour space also sets the colour. 0 for "cm" and "gs", which
    // add to the state rather than replace a part of it.
    const auto slotsOf = [&](const Op &op) -> uint16_t {
        if (op.is(ContentOperators::FillSpace) || op.is(ContentOperators::DeviceFill))
            return FillSpace | FillColour;
        if (op.is(ContentOperators::FillColour))
            return FillColour;
        if (op.is(ContentOperators::StrokeSpace) || op.is(ContentOperators::DeviceStroke))
            return StrokeSpace | StrokeColour;
        if (op.is(ContentOperators::StrokeColour))
            return StrokeColour;
        const std::string_view name = content.name(op);
        return name == "w"    ? LineWidth
               : name == "J"  ? LineCap
               : name == "j"  ? LineJoin
               : name == "M"  ? MiterLimit
               : name == "d"  ? Dash
               : name == "ri" ? Intent
               : name == "i"  ? Flatness
                              : 0;
    };
    std::vector<bool> kept(ops.size(), true);
    uint16_t setLater = 0;
    for (size_t i = ops.size(); i-- > 0;) {
        if (!ops[i].is(ContentOperators::SetsState)) {
            setLater = 0;
            continue;
        }
        const uint16_t sets = slotsOf(ops[i]);
        kept[i] = sets == 0 || (setLater & sets) != sets;
        setLater |= sets;
    }
    size_t out = 0;
    for (size_t i = 0; i < ops.size(); ++i)
        if (kept[i])
            ops[out++] = ops[i];
    ops.resize(out);
}

// Leaves out state that is already the current one: a graphics state, a colour, a line
// width, cap, join, miter limit, dash, intent or flatness, and a colour space when a colour
// follows (naming it also resets the colour).
void removeRepeatedState(const ContentOperators &content, Ops &ops)
{
    // An operator's name and operands; empty while the value is not known.
    struct Value {
        std::string_view name, operands;
        bool operator==(const Value &other) const { return name == other.name && operands == other.operands; }
    };
    struct State {
        std::string_view gs, fillSpace, strokeSpace;
        Value fill, stroke;
        Value line[7];   // w J j M d ri i
    };
    const auto lineSlot = [](std::string_view name) -> int {
        static constexpr std::string_view Names[] = {"w", "J", "j", "M", "d", "ri", "i"};
        for (int k = 0; k < 7; ++k)
            if (Names[k] == name)
                return k;
        return -1;
    };
    std::vector<State> stack(1);
    // Kept operators move down in place: the one after `i`, which a colour space looks at,
    // is never overwritten before it is read.
    size_t out = 0;
    for (size_t i = 0; i < ops.size(); ++i) {
        const Op op = ops[i];
        State &state = stack.back();
        const std::string_view operand = content.operands(op);
        const Value value{content.name(op), operand};
        if (op.is(ContentOperators::SaveState)) {
            stack.push_back(state);
        } else if (op.is(ContentOperators::RestoreState)) {
            if (stack.size() > 1)
                stack.pop_back();
        } else if (op.is(ContentOperators::GraphicsState)) {
            if (operand == state.gs)
                continue;
            state.gs = operand;
            std::fill(std::begin(state.line), std::end(state.line), Value{});   // a state may set them
        } else if (op.is(ContentOperators::FillSpace) || op.is(ContentOperators::StrokeSpace)) {
            const bool fill = op.is(ContentOperators::FillSpace);
            const bool colourFollows = i + 1 < ops.size()
                                       && ops[i + 1].is(fill ? ContentOperators::FillColour
                                                             : ContentOperators::StrokeColour);
            std::string_view &space = fill ? state.fillSpace : state.strokeSpace;
            if (operand == space && colourFollows)
                continue;
            space = operand;
            (fill ? state.fill : state.stroke) = Value{};
        } else if (const bool fill = op.is(ContentOperators::FillColour) || op.is(ContentOperators::DeviceFill);
                   fill || op.is(ContentOperators::StrokeColour) || op.is(ContentOperators::DeviceStroke)) {
            // A device colour's value tells its space: the same value means the same space.
            Value &colour = fill ? state.fill : state.stroke;
            if (value == colour)
                continue;
            colour = value;
            if (op.is(fill ? ContentOperators::DeviceFill : ContentOperators::DeviceStroke))
                (fill ? state.fillSpace : state.strokeSpace) = {};
        } else if (const int slot = op.is(ContentOperators::SetsState) ? lineSlot(value.name) : -1; slot >= 0) {
            if (value == state.line[slot])
                continue;
            state.line[slot] = value;
        }
        ops[out++] = op;
    }
    ops.resize(out);
}

// One group of a shape: "q", state ops of one kind, a path, one painting operator, "Q"
// (state set after the painting is never used and is left out). The parts are index
// ranges of the operator list.
struct PaintGroup {
    size_t stateBegin = 0, pathBegin = 0;   // the state ends where the path begins
    size_t paintIndex = 0;                  // the path ends here
    size_t end = 0;                         // index after the "Q"
    size_t pathLength() const { return paintIndex - pathBegin; }
};

std::optional<PaintGroup> paintGroupAt(const Ops &ops, size_t i, ContentOperators::Kind stateKind)
{
    if (i >= ops.size() || !ops[i].is(ContentOperators::SaveState))
        return std::nullopt;
    PaintGroup group;
    size_t k = i + 1;
    group.stateBegin = k;
    for (; k < ops.size() && ops[k].is(stateKind); ++k) {}
    group.pathBegin = k;
    for (; k < ops.size() && ops[k].is(ContentOperators::PathPart); ++k) {}
    if (k == group.pathBegin || k >= ops.size())
        return std::nullopt;
    group.paintIndex = k;
    for (++k; k < ops.size() && ops[k].is(ContentOperators::SetsState); ++k) {}
    if (k >= ops.size() || !ops[k].is(ContentOperators::RestoreState))
        return std::nullopt;
    group.end = k + 1;
    return group;
}

// A filled group followed by a stroked group of the same path becomes one group that fills
// and strokes it ("B"). Only fill state may precede the fill and only stroke state the
// stroke, so neither changes what the other paints.
void mergeFillAndStroke(ContentOperators &content, Ops &ops)
{
    // The merged group is never longer than the two it replaces, so it is written in place
    // below them; it is put together apart first, as it takes its parts in another order.
    size_t out = 0;
    Ops merged;
    for (size_t i = 0; i < ops.size();) {
        const auto fill = paintGroupAt(ops, i, ContentOperators::FillState);
        const std::string_view fillPaint = fill ? content.name(ops[fill->paintIndex]) : std::string_view();
        const auto stroke = fillPaint == "f" || fillPaint == "f*"
                                ? paintGroupAt(ops, fill->end, ContentOperators::StrokeState)
                                : std::nullopt;
        bool samePath = stroke && content.name(ops[stroke->paintIndex]) == "S"
                        && stroke->pathLength() == fill->pathLength();
        for (size_t k = 0; samePath && k < fill->pathLength(); ++k)
            samePath = content.sameOperands(ops[fill->pathBegin + k], ops[stroke->pathBegin + k]);
        if (!samePath) {
            ops[out++] = ops[i++];
            continue;
        }
        merged.clear();
        auto copy = [&](size_t begin, size_t end) {
            merged.insert(merged.end(), ops.begin() + begin, ops.begin() + end);
        };
        copy(i, i + 1);
        copy(fill->stateBegin, fill->pathBegin);
        copy(stroke->stateBegin, stroke->pathBegin);
        copy(fill->pathBegin, fill->paintIndex);
        Op paint = ops[fill->paintIndex];
        content.rename(paint, fillPaint == "f*" ? "B*" : "B");
        merged.push_back(paint);
        copy(stroke->end - 1, stroke->end);
        std::copy(merged.begin(), merged.end(), ops.begin() + std::ptrdiff_t(out));
        out += merged.size();
        i = stroke->end;
    }
    ops.resize(out);
}

// State set just before a restore is never used; a group that only sets state is empty.
void removeUnusedState(Ops &ops)
{
    size_t out = 0;
    for (size_t i = 0; i < ops.size(); ++i) {
        const Op op = ops[i];
        if (op.is(ContentOperators::RestoreState)) {
            while (out > 0 && ops[out - 1].is(ContentOperators::SetsState))
                --out;
            if (out > 0 && ops[out - 1].is(ContentOperators::SaveState)) {
                --out;
                continue;
            }
        }
        ops[out++] = op;
    }
    ops.resize(out);
}

// The smallest zlib window (in bits, 9 to 13) that holds the whole text with the look-ahead
// zlib keeps, so that it deflates as well as with the full window; nothing for a larger text.
std::optional<int> smallWindowBits(size_t size)
{
    constexpr size_t lookAhead = 262;
    for (int bits = 9; bits <= 13; ++bits)
        if (size + lookAhead <= size_t(1) << bits)
            return bits;
    return std::nullopt;
}

// A small text deflated by zlib with a window and hash table of the text's size: 64 KB of
// state at most, from the heap, where setting up libdeflate's far larger tables for each
// text takes about a millisecond, more than deflating the few hundred bytes of a plain page.
std::optional<std::string> deflatedWithSmallWindow(const std::string &text, int windowBits)
{
    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, windowBits, std::max(1, windowBits - 7), Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    std::string out(deflateBound(&stream, uLong(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return status == Z_STREAM_END ? std::optional(std::move(out)) : std::nullopt;
}

}   // namespace

std::string compactedText(ContentOperators &content)
{
    removeOverwrittenState(content, content.ops());
    removeRepeatedState(content, content.ops());
    mergeFillAndStroke(content, content.ops());
    removeUnusedState(content.ops());
    return content.text();
}

std::string deflatedContents(const std::string &text)
{
    if (const std::optional<int> bits = smallWindowBits(text.size()))
        if (std::optional<std::string> deflated = deflatedWithSmallWindow(text, *bits))
            return std::move(*deflated);
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(6), &libdeflate_free_compressor);
    if (!compressor)
        throw std::bad_alloc();
    // Room for the worst case, left uninitialised: only what the compressor writes (a third
    // of the text or less) becomes resident, where a string of that size would be filled.
    const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), text.size());
    const auto room = std::make_unique_for_overwrite<char[]>(bound);
    return std::string(room.get(),
                       libdeflate_zlib_compress(compressor.get(), text.data(), text.size(), room.get(), bound));
}

size_t unpackedSizeGuess(size_t packed)
{
    return std::min<size_t>(packed * 8, size_t(64) << 20);
}
