// The two kinds of reader, which need memory in different measure for a file of one size.
#pragma once

enum class TReaderKind {
    Own,     // the viewer's own readers: a few times the file's bytes
    Assimp,  // assimp's, whose scenes are larger and whose files may be compressed
};
