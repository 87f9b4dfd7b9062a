#include "RecolouredModel.h"

#include "ParallelFor.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The parts of another storage, with colours of this one's own where it made them.
class TRecolouredStorage final : public TModelStorage {
public:
    TRecolouredStorage(std::shared_ptr<TModelStorage> inner, std::vector<std::vector<std::uint8_t>> colours)
        : inner_(std::move(inner)), parts_(inner_->Parts()), colours_(std::move(colours)) {
        for (std::size_t p = 0; p < parts_.size(); ++p)
            if (!colours_[p].empty()) parts_[p].Colours = colours_[p].data();
    }
    const std::vector<TPartView>& Parts() const override { return parts_; }
    const std::vector<TImageView>& Images() const override { return inner_->Images(); }
    void ReleaseImage(std::size_t image) override { inner_->ReleaseImage(image); }
    void Release(std::size_t part) override {
        inner_->Release(part);
        Free(colours_.at(part));
        parts_.at(part) = TPartView{};
    }
    // Pages of the colours made here are not the inner storage's to give back: they go with their part.
    void Release(const void* data, std::size_t size) override {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (const std::vector<std::uint8_t>& colours : colours_)
            if (!colours.empty() && bytes >= colours.data() && bytes < colours.data() + colours.size()) return;
        inner_->Release(data, size);
    }

private:
    std::shared_ptr<TModelStorage> inner_;
    std::vector<TPartView> parts_;
    std::vector<std::vector<std::uint8_t>> colours_;
};

// The value of vertex v of part, or NaN where it has none.
double ValueOf(const TPartView& part, std::size_t v, const TScalarSource& source, const TFileFrame& frame) {
    if (source.Coordinate()) return CoordinateValue(source.Kind, &part.Positions[3 * v], frame);
    return part.Scalars ? static_cast<double>(part.Scalars[v]) : std::numeric_limits<double>::quiet_NaN();
}

bool HasValues(const TPartView& part, const TScalarSource& source) {
    return part.Positions != nullptr && part.Vertices > 0 && (source.Coordinate() || part.Scalars != nullptr);
}

}  // namespace

TScalarRange ColourByValues(TModel& model, const TScalarSource& source, TColourMap map, const TFileFrame& frame) {
    TScalarRange range;
    if (!model.Storage || source.Kind == TScalarSource::TKind::None) return range;
    const std::vector<TPartView>& parts = model.Storage->Parts();
    for (const TPartView& part : parts) {
        if (part.LightFor >= 0 || !HasValues(part, source)) continue;
        // Each piece's own range, then theirs together.
        std::vector<TScalarRange> pieces(PieceCount(part.Vertices));
        ParallelFor(part.Vertices, pieces.size(), [&](std::size_t piece, std::size_t first, std::size_t end) {
            for (std::size_t v = first; v < end; ++v) pieces[piece].Add(ValueOf(part, v, source, frame));
        });
        for (const TScalarRange& piece : pieces)
            if (!piece.Empty) range.Add(piece.Low), range.Add(piece.High);
    }
    if (range.Empty) return range;
    std::vector<std::vector<std::uint8_t>> colours(parts.size());
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const TPartView& part = parts[p];
        if (!HasValues(part, source)) continue;
        colours[p].resize(4 * part.Vertices);
        std::uint8_t* out = colours[p].data();
        ParallelFor(part.Vertices, PieceCount(part.Vertices), [&](std::size_t, std::size_t first, std::size_t end) {
            for (std::size_t v = first; v < end; ++v) {
                const std::array<std::uint8_t, 4> colour = ScalarColour(map, ValueOf(part, v, source, frame), range);
                std::copy(colour.begin(), colour.end(), out + 4 * v);
            }
        });
    }
    model.Storage = std::make_shared<TRecolouredStorage>(std::move(model.Storage), std::move(colours));
    return range;
}

bool ColouredByDefault(const TModel& model) {
    if (!model.Storage) return false;
    bool any = false;
    for (const TPartView& part : model.Storage->Parts()) {
        if (part.LightFor >= 0) continue;
        if (part.Primitive != TPrimitive::Points || part.Colours != nullptr || part.TexCoords != nullptr) return false;
        any = true;
    }
    return any;
}
