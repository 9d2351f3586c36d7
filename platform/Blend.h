#pragma once
#include "platform/Picture.h"

namespace platform {

// The integer weight of a blend weight: trunc(weight * 1024).
int blendWeight(double weight);

// The cross-fade blend: for every pixel and each of red, green and blue,
// v = newer * blendWeight(newWeight) + older * blendWeight(oldWeight); the channel is 255 when
// v >= 262144, else v / 1024. A new opaque picture; none when the sizes differ or a side is
// outside 1..32767.
Picture Blend(const Picture& newer, double newWeight, const Picture& older, double oldWeight);

}
