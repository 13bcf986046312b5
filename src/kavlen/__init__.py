"""Small, fast, mutable geometry value types."""

from kavlen._kavlen import Transform2D, Transform3D, Vec2, Vec3, Vec4

__all__ = ["Vec2", "Vec3", "Vec4", "Transform2D", "Transform3D"]
