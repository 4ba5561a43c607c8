import { useRef, type ReactNode } from 'react';
import { useDismiss } from './useDismiss';

interface PopoverProps {
  open: boolean;
  /** Opens or closes; also called by an outside press or Escape while open. */
  onToggle: () => void;
  button: (props: { onClick: () => void; 'aria-expanded': boolean }) => ReactNode;
  width: number;
  radius: number;
  padding: number;
  label: string;
  children: ReactNode;
}

/** A header button with its panel, opening below it with the right edges aligned. */
export function Popover({ open, onToggle, button, width, radius, padding, label, children }: PopoverProps) {
  const area = useRef<HTMLDivElement>(null);
  useDismiss(open, area, onToggle);
  return (
    <div ref={area} className="relative">
      {button({ onClick: onToggle, 'aria-expanded': open })}
      {open && (
        <div
          role="dialog"
          aria-label={label}
          className="absolute right-0 shadow-xl"
          style={{
            top: 'calc(100% + 8px)',
            zIndex: 50,
            width,
            borderRadius: radius,
            padding,
            border: '1px solid var(--color-border)',
            background: 'var(--color-surface)',
          }}
        >
          {children}
        </div>
      )}
    </div>
  );
}

export const headerIconButtonStyle = {
  color: 'var(--color-text-secondary)',
  padding: 6,
  borderRadius: 8,
  display: 'flex',
  alignItems: 'center',
  justifyContent: 'center',
  width: 28,
  height: 28,
  cursor: 'pointer',
} as const;

export const pickerHeadingStyle = {
  fontSize: 10,
  fontWeight: 700,
  textTransform: 'uppercase',
  letterSpacing: '0.1em',
  color: 'var(--color-text-secondary)',
  marginBottom: 8,
} as const;
