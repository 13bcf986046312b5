"""Small, fast, mutable geometry value types."""

from kavlen._kavlen import Transform2D, Transform3D, Vec2, Vec2i, Vec3, Vec3i, Vec4, Vec4i

__all__ = ["Vec2", "Vec3", "Vec4", "Vec2i", "Vec3i", "Vec4i", "Transform2D", "Transform3D"]
