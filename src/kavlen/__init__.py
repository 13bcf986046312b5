"""Small, fast, mutable geometry value types."""

from kavlen._kavlen import Vec2, Vec3, Vec4

__all__ = ["Vec2", "Vec3", "Vec4"]
