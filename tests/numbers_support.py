"""Number-like test doubles shared by the construction and arithmetic tests."""


class FloatSub(float):
    def __float__(self):  # never consulted: the stored value is used
        return 99.0


class IntFloatFails(int):
    def __float__(self):
        raise ArithmeticError("conversion refused")


class FormatFails:
    def __format__(self, spec):
        raise LookupError("cannot render")
