#pragma once
// Value types on 80-bit extended reals shared by the whole system. The operations on them live
// in geometry.h; this header holds only the types so every layer can name them cheaply.

namespace marlith {

using Real = long double;

// Complex value, also used as a plain pair of reals. Files store it as two 10-byte reals.
struct Complex {
    Real re = 0;
    Real im = 0;
    constexpr Complex() = default;
    constexpr Complex(Real r, Real i = 0) : re(r), im(i) {}
};

// Plane vector. Initialised to zero here, unlike its original.
struct Vec2 {
    Real x = 0;
    Real y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(Real x_, Real y_) : x(x_), y(y_) {}
};

// Space vector.
struct Vec3 {
    Real x = 0;
    Real y = 0;
    Real z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(Real x_, Real y_, Real z_) : x(x_), y(y_), z(z_) {}
};

}  // namespace marlith
