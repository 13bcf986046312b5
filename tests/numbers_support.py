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


class IntOnly:
    """Offers only __int__, returning whatever it was given."""

    def __init__(self, value):
        self.value = value

    def __int__(self):
        return self.value


class IndexOnly:
    """Offers only __index__, which integer conversions must refuse."""

    def __index__(self):
        return 1
