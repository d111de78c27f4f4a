// The section library: the 20 shape generators and the three point generators.
#pragma once

#include "bridge_shapes.hpp"
#include "lipped_shapes.hpp"
#include "plain_shapes.hpp"
#include "points.hpp"
#include "rolled_shapes.hpp"
