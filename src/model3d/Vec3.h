#pragma once

#include <cmath>

// Double-precision vector arithmetic for building model geometry.
struct TVec3
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    TVec3 operator+(const TVec3& o) const { return {X + o.X, Y + o.Y, Z + o.Z}; }
    TVec3 operator-(const TVec3& o) const { return {X - o.X, Y - o.Y, Z - o.Z}; }
    TVec3 operator*(double s) const { return {X * s, Y * s, Z * s}; }
    TVec3 operator-() const { return {-X, -Y, -Z}; }
    double Dot(const TVec3& o) const { return X * o.X + Y * o.Y + Z * o.Z; }
    TVec3 Cross(const TVec3& o) const { return {Y * o.Z - Z * o.Y, Z * o.X - X * o.Z, X * o.Y - Y * o.X}; }
    double Length() const { return std::sqrt(Dot(*this)); }
    TVec3 Normalised() const
    {
        const double l = Length();
        return l > 0.0 ? *this * (1.0 / l) : TVec3{};
    }
};

// Rotates v about the unit axis by the angle whose cosine and sine are given (Rodrigues).
inline TVec3 Rotated(const TVec3& v, const TVec3& axis, double c, double s)
{
    return v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1.0 - c));
}

// Distance between the segments [p0, p1] and [q0, q1].
double SegmentDistance(const TVec3& p0, const TVec3& p1, const TVec3& q0, const TVec3& q1);
// Distance between the segment [p0, p1] and the triangle (a, b, c).
double SegmentTriangleDistance(const TVec3& p0, const TVec3& p1, const TVec3& a, const TVec3& b, const TVec3& c);
