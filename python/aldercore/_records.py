"""Python values to and from the aldercore tool's JSON documents."""

from __future__ import annotations

import datetime as _datetime
import json
import math
import re
import zoneinfo
from typing import Any

import numpy as np

# The tool writes every instant in this one form, so an output text of exactly
# this form is an instant; day keys ("2024-03-10") and other texts stay str.
_INSTANT = re.compile(r"\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z\Z")


class InputRefused(ValueError):
    """The tool computed a result and refused the input because of it.

    ``result`` holds that result (for example a contract's list of issues)."""

    def __init__(self, message: str, result: Any):
        super().__init__(message)
        self.result = result


def _path(path: str, key: str | int) -> str:
    if isinstance(key, int):
        return f"{path}[{key}]"
    return f"{path}.{key}" if path else key


def to_json(value: Any, path: str = "") -> Any:
    """``value`` as plain JSON values: aware datetimes as UTC instant texts, dates as
    day keys, ZoneInfo as its IANA name, numpy scalars as numbers."""
    where = path or "the document"
    if isinstance(value, _datetime.datetime):
        if value.tzinfo is None or value.utcoffset() is None:
            raise TypeError(f"{where}: a datetime needs a time zone (tzinfo)")
        if value.microsecond:
            raise ValueError(f"{where}: instants are whole seconds; {value} has microseconds")
        return value.astimezone(_datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    if isinstance(value, _datetime.date):
        return value.strftime("%Y-%m-%d")
    if isinstance(value, zoneinfo.ZoneInfo):
        return value.key
    if isinstance(value, np.generic):
        value = value.item()
    if value is None or isinstance(value, (bool, int, str)):
        return value
    if isinstance(value, float):
        if not math.isfinite(value):
            raise ValueError(f"{where}: {value} is not a number JSON can hold")
        return value
    if isinstance(value, dict):
        result = {}
        for key, item in value.items():
            if not isinstance(key, str):
                raise TypeError(f"{where}: keys must be str, got {type(key).__name__}")
            result[key] = to_json(item, _path(path, key))
        return result
    if isinstance(value, (list, tuple)):
        return [to_json(item, _path(path, index)) for index, item in enumerate(value)]
    raise TypeError(f"{where}: {type(value).__name__} has no JSON form")


def from_json(value: Any) -> Any:
    """``value`` with every instant text turned into an aware UTC datetime."""
    if isinstance(value, str):
        if _INSTANT.match(value):
            return _datetime.datetime.strptime(value, "%Y-%m-%dT%H:%M:%SZ").replace(
                tzinfo=_datetime.timezone.utc
            )
        return value
    if isinstance(value, dict):
        return {key: from_json(item) for key, item in value.items()}
    if isinstance(value, list):
        return [from_json(item) for item in value]
    return value


def encode_document(document: Any) -> str:
    return json.dumps(to_json(document), ensure_ascii=False, separators=(",", ":"))


def decode_line(line: bytes) -> Any:
    return from_json(json.loads(line))
