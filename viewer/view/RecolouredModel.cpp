#include "RecolouredModel.h"

#include "ParallelFor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

// How a part shows its values: in colours of its vertices, or (triangles whose every value is
// finite) as places in the map's image, looked up at each pixel, so that a face between two values
// shows the map's colours between them, not a blend of its corners' colours.
struct TValueArrays {
    std::vector<std::uint8_t> Colours;
    std::vector<float> TexCoords;
};

// The map in a row of texels.
constexpr std::uint32_t MapTexels = 256;

TImage MapImage(TColourMap map) {
    TImage image;
    image.Width = MapTexels;
    image.Height = 1;
    image.Channels = 3;
    for (std::uint32_t i = 0; i < MapTexels; ++i)
        for (const float c : MapColour(map, static_cast<double>(i) / (MapTexels - 1)))
            image.Pixels.push_back(static_cast<std::uint8_t>(std::lround(c * 255)));
    return image;
}

// The texture coordinate of a place in the map: its first and last texels' middles at 0 and 1.
float MapCoordinate(double place) { return static_cast<float>((place * (MapTexels - 1) + 0.5) / MapTexels); }

template <class T>
bool Holds(const std::vector<T>& values, const std::uint8_t* bytes) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(values.data());
    return !values.empty() && bytes >= first && bytes < first + values.size() * sizeof(T);
}

// The parts of another storage, with colours or map places of this one's own where it made them,
// and the map's image after the other's images.
class TRecolouredStorage final : public TModelStorage {
public:
    TRecolouredStorage(std::shared_ptr<TModelStorage> inner, std::vector<TValueArrays> values, TImage map)
        : inner_(std::move(inner)),
          parts_(inner_->Parts()),
          images_(inner_->Images()),
          values_(std::move(values)),
          map_(std::move(map)) {
        const int mapImage = static_cast<int>(images_.size());
        images_.push_back(ViewOf(map_));
        // A part coloured by values shows them alone: its image would tint them beyond reading.
        for (std::size_t p = 0; p < parts_.size(); ++p) {
            TPartView& part = parts_[p];
            if (!values_[p].Colours.empty()) {
                part.Colours = values_[p].Colours.data();
                part.Texturing.Image = -1;
            }
            if (!values_[p].TexCoords.empty()) {
                part.Colours = nullptr;
                part.TexCoords = values_[p].TexCoords.data();
                part.Colour = {1, 1, 1, part.Colour[3]};
                part.Texturing.Image = mapImage;
                part.Texturing.WrapU = part.Texturing.WrapV = TWrap::Clamp;
                part.Texturing.Pixelated = false;
            }
        }
    }
    const std::vector<TPartView>& Parts() const override { return parts_; }
    const std::vector<TImageView>& Images() const override { return images_; }
    void ReleaseImage(std::size_t image) override {
        if (image + 1 < images_.size())
            inner_->ReleaseImage(image);
        else
            Free(map_.Pixels);
        images_.at(image) = TImageView{};
    }
    void Release(std::size_t part) override {
        inner_->Release(part);
        Free(values_.at(part).Colours);
        Free(values_.at(part).TexCoords);
        parts_.at(part) = TPartView{};
    }
    // Pages of the arrays made here are not the inner storage's to give back: they go with their part.
    void Release(const void* data, std::size_t size) override {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (const TValueArrays& values : values_)
            if (Holds(values.Colours, bytes) || Holds(values.TexCoords, bytes)) return;
        inner_->Release(data, size);
    }

private:
    std::shared_ptr<TModelStorage> inner_;
    std::vector<TPartView> parts_;
    std::vector<TImageView> images_;
    std::vector<TValueArrays> values_;
    TImage map_;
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
    std::vector<TValueArrays> values(parts.size());
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const TPartView& part = parts[p];
        if (!HasValues(part, source)) continue;
        const std::size_t pieces = PieceCount(part.Vertices);
        const auto place = [&](std::size_t v) { return RangePosition(ValueOf(part, v, source, frame), range); };
        bool allFinite = part.Primitive == TPrimitive::Triangles;
        if (allFinite) {
            TValueArrays& arrays = values[p];
            arrays.TexCoords.resize(2 * part.Vertices);
            std::vector<char> finite(pieces, 1);
            ParallelFor(part.Vertices, pieces, [&](std::size_t piece, std::size_t first, std::size_t end) {
                for (std::size_t v = first; v < end; ++v) {
                    const double at = place(v);
                    finite[piece] &= !std::isnan(at);
                    arrays.TexCoords[2 * v] = MapCoordinate(at);
                    arrays.TexCoords[2 * v + 1] = 0.5f;
                }
            });
            allFinite = std::find(finite.begin(), finite.end(), 0) == finite.end();
            if (allFinite) continue;
            // A vertex of no value has a colour of its own, which no place in the map gives.
            Free(arrays.TexCoords);
        }
        values[p].Colours.resize(4 * part.Vertices);
        std::uint8_t* out = values[p].Colours.data();
        ParallelFor(part.Vertices, pieces, [&](std::size_t, std::size_t first, std::size_t end) {
            for (std::size_t v = first; v < end; ++v) {
                const std::array<std::uint8_t, 4> colour = ScalarColour(map, ValueOf(part, v, source, frame), range);
                std::copy(colour.begin(), colour.end(), out + 4 * v);
            }
        });
    }
    model.Storage = std::make_shared<TRecolouredStorage>(std::move(model.Storage), std::move(values), MapImage(map));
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
