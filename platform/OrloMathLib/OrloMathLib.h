#pragma once
// The engine's plain math records: float vectors, integer vectors, a 4x4 matrix and the
// double-precision position the engine reports for scene objects.

#include <cmath>

namespace OrloMathLib {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { return *this = *this + o; }
    Vec2& operator-=(const Vec2& o) { return *this = *this - o; }
    Vec2& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float Dot(const Vec2& o) const { return x * o.x + y * o.y; }
    /// z of the 3D cross product: positive when o lies counter-clockwise of this.
    constexpr float Cross(const Vec2& o) const { return x * o.y - y * o.x; }
    constexpr float LengthSq() const { return Dot(*this); }
    float Length() const { return std::sqrt(LengthSq()); }
    /// Unit vector, or the zero vector when the length is zero.
    Vec2 Normalized() const {
        const float len = Length();
        return len > 0.0f ? *this / len : Vec2{};
    }
};

struct Vec2i {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Vec2i&) const = default;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    Vec3& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr float Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vec3 Cross(const Vec3& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    constexpr float LengthSq() const { return Dot(*this); }
    float Length() const { return std::sqrt(LengthSq()); }
    /// Unit vector, or the zero vector when the length is zero.
    Vec3 Normalized() const {
        const float len = Length();
        return len > 0.0f ? *this / len : Vec3{};
    }
    /// Projection on the water plane (y dropped), as a 2D vector (x, z).
    constexpr Vec2 XZ() const { return {x, z}; }
    constexpr float HorizontalLengthSq() const { return x * x + z * z; }
    float HorizontalLength() const { return std::sqrt(HorizontalLengthSq()); }
};

inline constexpr Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}
inline constexpr Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

struct Vec3i {
    int x = 0;
    int y = 0;
    int z = 0;
    constexpr bool operator==(const Vec3i&) const = default;
};

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    constexpr bool operator==(const Vec4&) const = default;
};

/// Double-precision position of a scene object.
struct Vec3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr Vec3d() = default;
    constexpr Vec3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    explicit constexpr Vec3d(const Vec3& v) : x(v.x), y(v.y), z(v.z) {}

    constexpr Vec3d operator+(const Vec3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3d operator-(const Vec3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3d operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3d&) const = default;
    constexpr Vec3 ToVec3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
    double Length() const { return std::sqrt(x * x + y * y + z * z); }
};

/// Row-major 4x4 matrix; points are row vectors (p' = p * M), translation in row 3.
struct Matrix {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix Identity() { return Matrix{}; }
    static Matrix Translation(const Vec3& t) {
        Matrix r;
        r.m[3][0] = t.x;
        r.m[3][1] = t.y;
        r.m[3][2] = t.z;
        return r;
    }
    /// Rotation about the vertical axis by yaw φ: the local forward (0, 0, 1) becomes
    /// (−sin φ, 0, cos φ), so a positive yaw turns towards port (−x when facing +z).
    static Matrix RotationY(float yaw) { return PlaneRotation(0, 2, yaw); }
    /// Rotation about the across axis by pitch p: forward (0, 0, 1) becomes (0, sin p, cos p) (bow up).
    static Matrix RotationX(float pitch) { return PlaneRotation(1, 2, -pitch); }
    /// Rotation about the forward axis by roll r: up (0, 1, 0) becomes (−sin r, cos r, 0).
    static Matrix RotationZ(float roll) { return PlaneRotation(0, 1, roll); }
    /// Right-handed rotation by angle about a unit axis; about +y this is RotationY(−angle).
    static Matrix RotationAxis(const Vec3& axis, float angle) {
        const Vec3 k = axis.Normalized();
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float t = 1.0f - c;
        Matrix r;
        // Row-vector form: the transpose of the column-vector rotation.
        r.m[0][0] = c + t * k.x * k.x;
        r.m[1][0] = t * k.x * k.y - s * k.z;
        r.m[2][0] = t * k.x * k.z + s * k.y;
        r.m[0][1] = t * k.x * k.y + s * k.z;
        r.m[1][1] = c + t * k.y * k.y;
        r.m[2][1] = t * k.y * k.z - s * k.x;
        r.m[0][2] = t * k.x * k.z - s * k.y;
        r.m[1][2] = t * k.y * k.z + s * k.x;
        r.m[2][2] = c + t * k.z * k.z;
        return r;
    }

    Matrix operator*(const Matrix& o) const {
        Matrix r;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    sum += m[i][k] * o.m[k][j];
                }
                r.m[i][j] = sum;
            }
        }
        return r;
    }
    bool operator==(const Matrix& o) const {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                if (m[i][j] != o.m[i][j]) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    /// Rotation in the plane of axes i and j: axis i turns towards axis j by the angle.
    static Matrix PlaneRotation(int i, int j, float angle) {
        Matrix r;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        r.m[i][i] = c;
        r.m[i][j] = s;
        r.m[j][i] = -s;
        r.m[j][j] = c;
        return r;
    }

public:
    Vec3 TransformPoint(const Vec3& p) const {
        return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
    }
    Vec3 TransformDirection(const Vec3& d) const {
        return {d.x * m[0][0] + d.y * m[1][0] + d.z * m[2][0], d.x * m[0][1] + d.y * m[1][1] + d.z * m[2][1],
                d.x * m[0][2] + d.y * m[1][2] + d.z * m[2][2]};
    }
};

}  // namespace OrloMathLib
