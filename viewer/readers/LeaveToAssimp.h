// Thrown by a reader of our own for a file it leaves to assimp (a part of its format it does not read).
#pragma once

struct TLeaveToAssimp {};
