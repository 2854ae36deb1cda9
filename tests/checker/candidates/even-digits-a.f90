! even-digits-a in Fortran, reading its number as a C program's scanf("%d")
! does: white space skipped, an optional sign, digits up to the first other
! character, one character at a time, so it reads no further than the line
! that holds the number.
program even_digits_a
  use, intrinsic :: iso_fortran_env, only: input_unit, iostat_eor
  implicit none
  integer, parameter :: end_of_input = -1, end_of_line = 10
  integer :: c, digit, place, lowered
  logical :: negative
  integer(kind=8) :: magnitude, n

  c = next_char()
  do while (is_c_space(c))
    c = next_char()
  end do
  negative = .false.
  if (c == ichar('+') .or. c == ichar('-')) then
    negative = c == ichar('-')
    c = next_char()
  end if
  ! Thousands of leading zeros are fine; past five digits the value is out
  ! of range whatever follows, so it stops growing there.
  magnitude = 0
  do while (c >= ichar('0') .and. c <= ichar('9'))
    if (magnitude < 100000) magnitude = magnitude * 10 + (c - ichar('0'))
    c = next_char()
  end do
  n = magnitude
  if (negative) n = -magnitude

  if (n <= 999 .or. n > 9999) then
    print '(a)', '-1'
    stop 1, quiet=.true.
  end if
  lowered = 0
  place = 1000
  do while (place > 0)
    digit = int(mod(n / place, 10_8))
    lowered = lowered * 10 + digit - mod(digit, 2)
    place = place / 10
  end do
  print '(i0)', lowered

contains

  ! The next byte of standard input, end_of_line where a line ends and
  ! end_of_input after the last.
  integer function next_char() result(code)
    character(len=1) :: byte
    integer :: status
    read (input_unit, '(a)', advance='no', iostat=status) byte
    if (status == iostat_eor) then
      code = end_of_line
    else if (status /= 0) then
      code = end_of_input
    else
      code = ichar(byte)
    end if
  end function next_char

  logical function is_c_space(code)
    integer, intent(in) :: code
    is_c_space = code == 32 .or. (code >= 9 .and. code <= 13)
  end function is_c_space

end program even_digits_a
