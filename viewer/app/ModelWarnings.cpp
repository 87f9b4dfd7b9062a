/*
 * Puts the count of left-out vertices, where there are such, ahead of the model's own warnings,
 * which follow in their stored order.
 */
#include "ModelWarnings.h"

std::vector<std::string> ModelWarnings(const TModel& model) {
    std::vector<std::string> lines;
    if (model.SkippedVertices > 0)
        lines.push_back("left out " + std::to_string(model.SkippedVertices) +
                        (model.SkippedVertices == 1 ? " vertex" : " vertices") +
                        " whose coordinates are not finite, and what used them");
    lines.insert(lines.end(), model.Warnings.begin(), model.Warnings.end());
    return lines;
}
