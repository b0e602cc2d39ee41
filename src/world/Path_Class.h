// A path: waypoints with a speed factor, followed as straight segments or a smooth curve, open or
// closed. The interpolated polyline and its length are rebuilt when they are next read after a change,
// so that a path built point by point costs one rebuild, not one per point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CStream;
template <class T> struct CResourceTable;

struct RWayPoint {
    double x = 0, y = 0;
    double speed = 100; // percent of the path speed
};

struct RIntPoint {
    double x = 0, y = 0, speed = 100;
    double l = 0; // polyline length from the first point
};

constexpr int32_t kPathVersion = 530;
constexpr int32_t kPathSectionVersion = 800;
// Bytes of one waypoint in a path record: x, y and speed as reals.
constexpr size_t kPathPointBytes = 24;
// Most interpolated points a smooth path builds; past it the subdivision gets shallower, so that a
// path of millions of waypoints cannot take all memory (about 128 MB at this limit).
constexpr size_t kPathMaxIntPoints = size_t(1) << 22;
// Name prefix of paths made at run time.
inline constexpr const char* kNewPathPrefix = "__newpath";

class CPath {
  public:
    CPath() { Create(); }

    // No points, straight, closed, precision 4.
    void Create();
    // Removes all points; kind, closed and precision stay.
    void Clear();
    // Copies kind, closed, precision and points.
    void Assign(const CPath& src);
    bool LoadFromStream(CStream& s);
    void SaveToStream(CStream& s) const;

    int Count() const { return int(m_points.size()); }
    const std::vector<RWayPoint>& Points() const { return m_points; }
    // Replaces the waypoints; kind, closed and precision stay.
    void SetPoints(std::vector<RWayPoint> points);
    int32_t Kind() const { return i_kind; }
    bool Closed() const { return i_closed; }
    int32_t Precision() const { return i_precision; }
    double PathLength() const { return Line(), m_length; }
    // The interpolated polyline: the waypoints, or the smooth curve through them, and back to the
    // start when closed; each point with its length along the line.
    const std::vector<RIntPoint>& Line() const;
    // Any kind but smooth becomes straight; precision is clamped to 0-8.
    void SetKind(int32_t kind);
    void SetClosed(bool closed);
    void SetPrecision(int32_t precision);

    int AddPoint(double x, double y, double speed);
    void InsertPoint(int index, double x, double y, double speed); // 0 <= index <= Count()
    void ChangePoint(int index, double x, double y, double speed);
    void DeletePoint(int index);
    // The point at t (0-1) along the polyline; (0, 0, 100) for a path without points.
    void GetPosition(double t, double& x, double& y, double& speed) const;
    double XPosition(double t) const;
    double YPosition(double t) const;
    double Speed(double t) const;
    // Waypoint n; outside the points (0, 0) with speed 1.
    RWayPoint Point(int n) const;
    // The middle of the waypoints' bounding rectangle.
    void Center(double& xx, double& yy) const;

    // Reverses the order of the waypoints.
    void Reverse();
    // Mirrors horizontally, or flips vertically, around the centre.
    void Mirror();
    void Flip();
    // Turns the waypoints by angle degrees around the centre (counter-clockwise on the screen).
    void Rotate(double angle);
    void Scale(double xscale, double yscale);
    void Shift(double xtr, double ytr);
    // Adds copies of the other path's waypoints at the end.
    void Append(const CPath& src);

    int32_t i_kind;
    bool i_closed;
    int32_t i_precision;

  private:
    void Changed() { m_stale = true; }
    void Rebuild() const;
    void Subdivide(int depth, const RWayPoint& s, const RWayPoint& c, const RWayPoint& e) const;

    std::vector<RWayPoint> m_points;
    mutable std::vector<RIntPoint> m_line;
    mutable double m_length = 0;
    mutable bool m_stale = true;
};

CResourceTable<CPath>& Path_Table();
