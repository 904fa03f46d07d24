#pragma once

// A marker without members; nothing carries it and nothing looks for it.
struct ExposePropertyAttribute {};
